// File › Open Folder… in the window: the panel lists the folder, opens a level by a
// double-click, asks before opening a file that is no level, sorts and filters, gathers the
// folder's problems in the Problems panel with Check All, and comes back at the next start.
#include "app/folder_panel.h"
#include "app/main_window.h"
#include "app/problems_panel.h"
#include "model/level_text.h"
#include "tests/test_kit.h"
#include "view/level_folder_model.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using command_tests::named;
using command_tests::PromptRecorder;
namespace lw = level_widget;
using Model = lw::LevelFolderModel;

namespace {

constexpr int WAIT_MS = 15000;

QByteArray level_text(lw::GridSize size, bool with_exit) {
    lw::Level level = test_kit::new_level(size);
    if (!with_exit)
        for (auto &column : level.grid)
            for (auto &cell : column)
                if (cell == cell_types::CellType::EXIT)
                    cell = cell_types::CellType::EMPTY;
    return lw::_encode_level(level).toUtf8();
}

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The names in the list, in its order.
QStringList shown(QListView *list) {
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names << list->model()->index(row, 0).data(Model::NAME_ROLE).toString();
    return names;
}

// Double-clicks the list's row of the file name.
void double_click(QListView *list, const QString &name) {
    const int row = shown(list).indexOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    // The first click of a double-click, then the double-click itself, as a mouse sends them.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestFolderPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _dir = std::make_unique<QTemporaryDir>();
        test_support::load_images();
        write(_dir->filePath("castle.txt"), level_text(lw::GridSize::MAX, true));
        write(_dir->filePath("zebra.txt"), level_text(lw::GridSize::MIN, false));
        write(_dir->filePath("notes.txt"), "Levels to do:\n- the castle\n- the bridge\n");
        // Oldest first: zebra, castle, notes.
        const QDateTime now = QDateTime::currentDateTime();
        for (const auto &[name, age] :
             {std::pair{"zebra.txt", 300}, {"castle.txt", 200}, {"notes.txt", 100}}) {
            QFile file(_dir->filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        }
    }
    void cleanup() {
        _dir.reset();
        _settings.reset();
    }

    void double_click_opens_a_level();
    void sorts_filters_and_checks_all();
    void remembered_across_starts();

private:
    // Opens the test's folder through File › Open Folder… and waits for the list to be read.
    editor::FolderPanel *_open_folder(editor::MainWindow &window, PromptRecorder &prompts) {
        prompts.folder_paths.push_back(_dir->path());
        command_tests::trigger(window, QStringLiteral("open_folder"));
        auto *panel = named<editor::FolderPanel>(window, QStringLiteral("folder_panel"));
        auto *model = named<Model>(window, QStringLiteral("folder_model"));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(model->settled() && model->rowCount() == 3, WAIT_MS); }();
        return panel;
    }

    dialogs::Prompts _prompts;
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _dir;
};

void TestFolderPanel::double_click_opens_a_level() {
    PromptRecorder prompts(_prompts);
    editor::MainWindow window(*_settings, _prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    editor::FolderPanel *panel = _open_folder(window, prompts);
    QVERIFY(panel->isVisible());
    QListView *list = named<QListView>(*panel, QStringLiteral("folder_list"));
    QCOMPARE(shown(list), QStringList({"castle.txt", "notes.txt", "zebra.txt"}));

    double_click(list, QStringLiteral("castle.txt"));
    QCOMPARE(window.document()->file_path(), _dir->filePath("castle.txt"));
    QCOMPARE(lw::get_grid_width(window.document()->level()), 28);

    // A file that is no level: a question, No preselected, and nothing opened on No.
    double_click(list, QStringLiteral("notes.txt"));
    QCOMPARE(prompts.questions.size(), 1);
    QVERIFY(prompts.questions[0].text.contains(QStringLiteral("notes.txt")));
    QCOMPARE(prompts.questions[0].default_button, QMessageBox::No);
    QCOMPARE(window.document()->file_path(), _dir->filePath("castle.txt"));

    // Enter on the chosen row opens it too.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(shown(list).indexOf("zebra.txt"), 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(window.document()->file_path(), _dir->filePath("zebra.txt"));
    QVERIFY(prompts.messages.isEmpty());
}

void TestFolderPanel::sorts_filters_and_checks_all() {
    PromptRecorder prompts(_prompts);
    editor::MainWindow window(*_settings, _prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    editor::FolderPanel *panel = _open_folder(window, prompts);
    QListView *list = named<QListView>(*panel, QStringLiteral("folder_list"));

    auto *order = named<QComboBox>(*panel, QStringLiteral("folder_order"));
    QCOMPARE(shown(list), QStringList({"castle.txt", "notes.txt", "zebra.txt"}));
    // Most problems first, files that are no level last.
    order->setCurrentIndex(int(editor::FolderPanel::Order::PROBLEMS));
    QCOMPARE(shown(list), QStringList({"zebra.txt", "castle.txt", "notes.txt"}));
    // Newest first.
    order->setCurrentIndex(int(editor::FolderPanel::Order::DATE));
    QCOMPARE(shown(list), QStringList({"notes.txt", "castle.txt", "zebra.txt"}));
    order->setCurrentIndex(int(editor::FolderPanel::Order::NAME));
    QCOMPARE(shown(list), QStringList({"castle.txt", "notes.txt", "zebra.txt"}));

    auto *search = named<QLineEdit>(*panel, QStringLiteral("folder_search"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("CAS"));
    QCOMPARE(shown(list), QStringList({"castle.txt"}));
    search->clear();
    QCOMPARE(shown(list).size(), 3);

    // Check All: one group a file with problems, the level's own problems above them.
    QTest::mouseClick(named<QPushButton>(*panel, QStringLiteral("folder_check_all")),
                      Qt::LeftButton);
    auto *problems = named<editor::ProblemsPanel>(window, QStringLiteral("problems"));
    QVERIFY(problems->isVisible());
    QTreeWidget *tree = problems->list();
    QStringList groups;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() > 0 ||
            !tree->topLevelItem(i)->data(0, Qt::UserRole).toString().isEmpty())
            groups << tree->topLevelItem(i)->text(0);
    QCOMPARE(groups, QStringList({"notes.txt", "zebra.txt"}));
    // The list is filled again whenever the current level changes.
    const auto group = [tree](const QString &name) -> QTreeWidgetItem * {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        return nullptr;
    };
    QTreeWidgetItem *zebra = group(QStringLiteral("zebra.txt"));
    QVERIFY(zebra);
    QCOMPARE(zebra->childCount(), 1);
    QCOMPARE(zebra->child(0)->text(0), QStringLiteral("Error"));
    const auto double_click_item = [tree](QTreeWidgetItem *item) {
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    };
    // Double-clicking a file's problem opens that file.
    double_click_item(zebra->child(0));
    QCOMPARE(window.document()->file_path(), _dir->filePath("zebra.txt"));
    // A file that is no level only after the question, here answered No.
    QVERIFY(prompts.questions.isEmpty());
    QTreeWidgetItem *notes = group(QStringLiteral("notes.txt"));
    QVERIFY(notes);
    double_click_item(notes);
    QCOMPARE(prompts.questions.size(), 1);
    QCOMPARE(window.document()->file_path(), _dir->filePath("zebra.txt"));
}

void TestFolderPanel::remembered_across_starts() {
    {
        PromptRecorder prompts(_prompts);
        editor::MainWindow window(*_settings, _prompts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        _open_folder(window, prompts);
    }
    {
        // Not made before the first frame; back, listing the folder, after it.
        editor::MainWindow window(*_settings, _prompts);
        QVERIFY(!window.findChild<editor::FolderPanel *>());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(window.findChild<editor::FolderPanel *>(), WAIT_MS);
        auto *panel = window.findChild<editor::FolderPanel *>();
        QVERIFY(panel->isVisible());
        auto *model = named<Model>(window, QStringLiteral("folder_model"));
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, WAIT_MS);
        panel->close();
    }
    // Closed: it stays away.
    editor::MainWindow window(*_settings, _prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    QVERIFY(!window.findChild<editor::FolderPanel *>());
}

QTEST_MAIN(TestFolderPanel)
#include "test_folder_panel.moc"
