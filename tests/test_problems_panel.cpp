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
#include "view/view_scroll_area.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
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

// A file that can't be opened gives empty bytes, which then fail the comparison in the test.
QByteArray file_bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestProblemsPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The private settings must exist before a test creates its window, so that the window neither
    // reads nor changes the user's own.
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _files = std::make_unique<QTemporaryDir>();
        test_support::load_images();
    }
    // The windows are locals of the tests and are gone by now, so nothing uses the settings or the
    // folder any more.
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
    void messages_wrap();
    void docks_below_without_sideways_scroll();
    void copied_cells_opened_are_an_error();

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

namespace {

// A level whose problems have long messages: a win condition that is none, an empty pattern,
// ants without an ant hill of their colour.
void break_level(lw::LevelDocument &document) {
    document.edit("Break", [](lw::Level &l) {
        l.win_condition = QStringLiteral("lots");
        l.grid[3][3] = T::SPAWNER_UP;
        l.spawn_pattern[0] = QString();
        l.spawn_pattern[1] = QStringLiteral("ggg");
        l.grid[10][10] = T::RED_EXIT;
    });
}

// The height that the message needs, wrapped at the message column's width as the list draws it.
int wrapped_height(QTreeWidget *list, const QString &message) {
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int width = list->header()->sectionSize(1) - 2 * margin;
    return list->fontMetrics()
        .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, message)
        .height();
}

} // namespace

// A message longer than its column is shown whole on several lines, in any width of the panel.
void TestProblemsPanel::messages_wrap() {
    editor::MainWindow window(*_settings, _prompts);
    break_level(*window.document());
    panel_of(window)->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeWidget *list = panel_of(window)->list();
    QTreeWidgetItem *win = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1).startsWith(QLatin1String("The win condition")))
            win = list->topLevelItem(i);
    QVERIFY(win);
    const int line = list->fontMetrics().lineSpacing();
    for (const int width : {450, 650}) {
        window.resize(width, window.height());
        QTRY_COMPARE(panel_of(window)->width(), window.width());
        QTRY_VERIFY(list->header()->sectionSize(1) < width);
        const QString message = win->text(1);
        const int needed = wrapped_height(list, message);
        const int shown = list->visualItemRect(win).height();
        // Shorter lines than the message: more than one of them, each row as tall as its
        // text.
        QVERIFY2(list->fontMetrics().horizontalAdvance(message) > list->header()->sectionSize(1),
                 qPrintable(QString::number(width)));
        QVERIFY2(needed >= 2 * line, qPrintable(QString::number(needed)));
        QVERIFY2(shown >= needed,
                 qPrintable(QStringLiteral("%1 wide: %2 of %3").arg(width).arg(shown).arg(needed)));
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }
    // Narrower, the rows grow; wider again, they shrink.
    window.resize(1300, window.height());
    QTRY_VERIFY(list->header()->sectionSize(1) > 900);
    const int wide = list->visualItemRect(win).height();
    window.resize(450, window.height());
    QTRY_VERIFY(list->visualItemRect(win).height() > wide);
}

// The panel docks below the board: showing it, at start or later, leaves the board as wide as
// it was, with nothing to scroll sideways.
void TestProblemsPanel::docks_below_without_sideways_scroll() {
    editor::MainWindow first(*_settings, _prompts);
    break_level(*first.document());
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    lw::ViewScrollArea *area = test_kit::view_area_of(first);
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
    const int width_without = first.width();
    menu_action(first, QStringLiteral("Problems"))->trigger();
    QVERIFY(panel_of(first)->isVisible());
    QCOMPARE(first.dockWidgetArea(panel_of(first)), Qt::BottomDockWidgetArea);
    QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(first.width(), width_without);
    QVERIFY(panel_of(first)->geometry().top() >= area->geometry().bottom());

    // Shown from the start.
    editor::MainWindow window(*_settings, _prompts);
    break_level(*window.document());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(panel_of(window)->isVisible());
    QCOMPARE(window.dockWidgetArea(panel_of(window)), Qt::BottomDockWidgetArea);
    QCOMPARE(window.width(), width_without);
    QCOMPARE(test_kit::view_area_of(window)->horizontalScrollBar()->maximum(), 0);

    // Where the user put it, it stays.
    window.addDockWidget(Qt::LeftDockWidgetArea, panel_of(window));
    editor::MainWindow again(*_settings, _prompts);
    QCOMPARE(again.dockWidgetArea(panel_of(again)), Qt::LeftDockWidgetArea);
}

// Cells copied into a text file and opened are named for what they are.
void TestProblemsPanel::copied_cells_opened_are_an_error() {
    editor::MainWindow window(*_settings, _prompts);
    const lw::Level level = test_kit::new_level();
    const QString file = _files->filePath("copied.txt");
    QVERIFY(lw::write_level_file(file,
                                 lw::block_text(lw::copy_block(level, QRect(9, 9, 7, 2)), level)));
    PromptRecorder prompts(_prompts);
    prompts.open_paths.push_back(file);
    command_tests::trigger(window, QStringLiteral("open"));
    QCOMPARE(listed(window).value(0), QStringLiteral("Error: Column 1, row 1"));
    QVERIFY(panel_of(window)->list()->topLevelItem(0)->text(1).startsWith(
        "The first row of the text says that it holds cells copied from a level"));
}

// Windows and mouse clicks need a full QApplication, which this macro creates.
QTEST_MAIN(TestProblemsPanel)
#include "test_problems_panel.moc"
