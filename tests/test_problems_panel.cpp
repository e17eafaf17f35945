// The window's side of the level checks: the Problems panel following edits, undo and redo,
// outlining a chosen problem's cells, remembered across starts; the count in the status bar;
// the note after saving a level with errors; File › Export Picture….
#include "app/level_problems.h"
#include "app/main_window.h"
#include "app/problems_panel.h"
#include "app/status_line.h"
#include "dialogs/picture_density_dialog.h"
#include "model/level_document.h"
#include "model/level_file.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/level_picture.h"
#include "view/level_view.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using cell_types::CellType;
using command_tests::PromptRecorder;
namespace lw = level_widget;

namespace {

using T = CellType;

editor::ProblemsPanel *panel_of(const editor::MainWindow &window) {
    return command_tests::named<editor::ProblemsPanel>(window, QStringLiteral("problems"));
}

editor::LevelProblems *problems_of(const editor::MainWindow &window) {
    return command_tests::named<editor::LevelProblems>(window, QStringLiteral("level_problems"));
}

QStringList listed(const editor::MainWindow &window) {
    QStringList rows;
    QTreeWidget *list = panel_of(window)->list();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + ": " + list->topLevelItem(i)->text(2);
    return rows;
}

QString count_text(const editor::MainWindow &window) {
    return test_kit::status_of(window)->problems_label()->text();
}

QAction *menu_action(editor::MainWindow &window, const QString &text) {
    for (QMenu *menu : window.menuBar()->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            if (command_tests::shown(action) == text)
                return action;
    return nullptr;
}

QByteArray file_bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProblemsPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _files = std::make_unique<QTemporaryDir>();
        test_support::load_images();
    }
    void cleanup() {
        _files.reset();
        _settings.reset();
    }

    void follows_edits_undo_and_redo();
    void choosing_outlines_the_cells();
    void panel_remembered();
    void skipped_characters_until_saved();
    void save_with_errors_notes_them();
    void export_picture();

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _files;
};

void TestProblemsPanel::follows_edits_undo_and_redo() {
    editor::MainWindow window(*_settings, _prompts);
    lw::LevelDocument &document = *window.document();
    QCOMPARE(listed(window), QStringList());
    QCOMPARE(count_text(window), QStringLiteral("No problems"));

    test_kit::paint_stroke(document, T::ERASER, {QPoint(10, 10)}); // the exit goes
    QCOMPARE(listed(window), QStringList{"Error: Whole level"});
    QCOMPARE(count_text(window), QStringLiteral("1 problem"));
    document.edit("Limits", [](lw::Level &l) { l.max_tunnels = -1; });
    QCOMPARE(listed(window), (QStringList{"Error: Whole level", "Warning: Whole level"}));
    QCOMPARE(count_text(window), QStringLiteral("2 problems"));

    document.undo();
    QCOMPARE(count_text(window), QStringLiteral("1 problem"));
    document.undo();
    QCOMPARE(listed(window), QStringList());
    QCOMPARE(count_text(window), QStringLiteral("No problems"));
    document.redo();
    QCOMPARE(listed(window), QStringList{"Error: Whole level"});
}

void TestProblemsPanel::choosing_outlines_the_cells() {
    editor::MainWindow window(*_settings, _prompts);
    lw::LevelDocument &document = *window.document();
    document.edit("Patterns", [](lw::Level &l) {
        l.grid[20][12] = T::SPAWNER_UP;
        l.spawn_pattern[1] = QString();
        l.spawn_pattern[0] = QStringLiteral("rx");
    });
    QCOMPARE(listed(window),
             (QStringList{"Warning: Column 15, row 11", "Warning: Column 21, row 13"}));
    panel_of(window)->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeWidget *list = panel_of(window)->list();
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(test_kit::view_of(window)->highlight(), (std::vector<QPoint>{{20, 12}}));

    // The outline stays while its problem does, and goes with it.
    document.edit("Limits", [](lw::Level &l) { l.max_red = 3; });
    QCOMPARE(test_kit::view_of(window)->highlight(), (std::vector<QPoint>{{20, 12}}));
    document.edit("Pattern", [](lw::Level &l) { l.spawn_pattern[1] = QStringLiteral("r"); });
    QCOMPARE(test_kit::view_of(window)->highlight(), std::vector<QPoint>());

    // The outline is drawn on the board around the cell.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    QCOMPARE(test_kit::view_of(window)->highlight(), (std::vector<QPoint>{{14, 10}}));
    QImage image(test_kit::view_of(window)->size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    test_kit::view_of(window)->paint(painter);
    painter.end();
    const int cs = test_kit::view_of(window)->cell_size();
    QCOMPARE(image.pixelColor(14 * cs + 1, 10 * cs + cs / 2), QColor(255, 0, 255));
    QVERIFY(image.pixelColor(13 * cs + cs / 2, 10 * cs + cs / 2) != QColor(255, 0, 255));
}

void TestProblemsPanel::panel_remembered() {
    {
        editor::MainWindow window(*_settings, _prompts);
        QVERIFY(panel_of(window)->isHidden());
        QAction *toggle = menu_action(window, QStringLiteral("Problems"));
        QVERIFY(toggle);
        toggle->trigger();
        QVERIFY(!panel_of(window)->isHidden());
    }
    {
        editor::MainWindow window(*_settings, _prompts);
        QVERIFY(!panel_of(window)->isHidden());
        // Closed with its own button, on the screen.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel_of(window)->close();
    }
    editor::MainWindow window(*_settings, _prompts);
    QVERIFY(panel_of(window)->isHidden());
}

// A text with characters that are no cell code opens, with a warning that lasts until the level
// is saved: the file then holds only cell codes.
void TestProblemsPanel::skipped_characters_until_saved() {
    const QString file = _files->filePath("odd.lvl");
    QString text = lw::_encode_level(test_kit::new_level());
    text.insert(30, QStringLiteral("~~"));
    QVERIFY(lw::write_level_file(file, text));
    editor::MainWindow window(*_settings, _prompts);
    PromptRecorder prompts(_prompts);
    prompts.open_paths.push_back(file);
    command_tests::trigger(window, QStringLiteral("open"));
    QCOMPARE(problems_of(window)->problems().size(), size_t(1));
    QVERIFY(problems_of(window)->problems()[0].message.startsWith(
        "2 characters that are no cell code were skipped while reading (lines 2)"));
    command_tests::trigger(window, QStringLiteral("save"));
    QVERIFY(problems_of(window)->problems().empty());
    QCOMPARE(prompts.messages.size(), 0);
}

// Saving never asks; with errors the status bar says how many.
void TestProblemsPanel::save_with_errors_notes_them() {
    editor::MainWindow window(*_settings, _prompts);
    PromptRecorder prompts(_prompts);
    const QString file = _files->filePath("broken.lvl");
    prompts.save_paths.push_back(file);
    window.document()->edit("Break", [](lw::Level &l) {
        l.grid[10][10] = T::EMPTY;
        l.grid[14][10] = T::EMPTY;
    });
    command_tests::trigger(window, QStringLiteral("save"));
    QVERIFY(QFile::exists(file));
    QVERIFY(window.document()->is_saved());
    QCOMPARE(prompts.questions.size() + prompts.messages.size(), 0);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Saved with 2 errors — see Problems"));

    window.statusBar()->clearMessage();
    window.document()->undo();
    command_tests::trigger(window, QStringLiteral("save"));
    QCOMPARE(window.statusBar()->currentMessage(), QString());
}

void TestProblemsPanel::export_picture() {
    editor::MainWindow window(*_settings, _prompts);
    window.document()->edit("Spider", [](lw::Level &l) { l.grid[3][3] = T::SPIDER_DOWN; });
    PromptRecorder prompts(_prompts);
    prompts.answer_dialog = [](QDialog &dialog) {
        auto &density = dynamic_cast<dialogs::PictureDensityDialog &>(dialog);
        command_tests::named<QRadioButton>(density, QStringLiteral("double"))->setChecked(true);
        dialog.accept();
        return int(QDialog::Accepted);
    };
    const QString file = _files->filePath("picture");
    prompts.save_paths.push_back(file);
    QAction *action = menu_action(window, QStringLiteral("Export Picture…"));
    QVERIFY(action);
    action->trigger();
    // No suffix given: the picture gets one.
    const QByteArray written = file_bytes(file + ".png");
    QCOMPARE(QImage::fromData(written).size(), QSize(3000, 1680));
    QCOMPARE(written, lw::level_picture_png(window.document()->level(), 60, 2,
                                            test_kit::view_of(window)->images()));

    // Cancelled at the density or at the chooser, nothing is written.
    prompts.answer_dialog = {};
    action->trigger();
    prompts.answer_dialog = [](QDialog &dialog) {
        dialog.accept();
        return int(QDialog::Accepted);
    };
    action->trigger(); // the chooser answers with no path
    QCOMPARE(QDir(_files->path()).entryList(QDir::Files), QStringList{"picture.png"});
}

QTEST_MAIN(TestProblemsPanel)
#include "test_problems_panel.moc"
