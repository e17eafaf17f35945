// Options › Colour Letters: the letter of its colour on every coloured item of the board and the
// palette and nowhere else, remembered across starts; pictures carry the letters only when the
// export is asked for them.
#include "app/main_window.h"
#include "dialogs/picture_density_dialog.h"
#include "model/item_colours.h"
#include "model/level_document.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/level_picture.h"
#include "view/level_view.h"
#include "view/palette_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using cell_types::CellType;
using command_tests::PromptRecorder;
namespace lw = level_widget;

namespace {

using T = CellType;

// Coloured items of every family, and items without a colour beside them.
void set_up(editor::MainWindow &window) {
    // Cells are indexed column first, so grid[5][3] is the cell the tests name as QPoint(5, 3).
    test_kit::set_up_level(*window.document(), [](lw::Level &level) {
        level.grid[2][2] = T::RED_ARROW_UP;
        level.grid[3][2] = T::WHITE_ARROW_LEFT;
        level.grid[5][3] = T::BLUE_EXIT;
        level.grid[6][3] = T::YELLOW_PAINTER;
        level.grid[7][3] = T::GREEN_NO_TRAP;
        // Sand covers the green item here, and (7, 3) is still among the cells expected to change,
        // so the letter has to show on a covered item too.
        level.overlay_grid[7][3] = T::SAND;
        level.grid[8][3] = T::ORANGE_TRAP;
        level.grid[10][5] = T::ROCK;
        level.grid[11][5] = T::EXIT;
        level.overlay_grid[12][5] = T::MUD;
        level.grid[14][8] = T::SPIDER_DOWN;
    });
}

// One fixed pixel format without alpha, so that comparing two grabs compares colours only.
QImage grab(QWidget *widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The board cells (x, y) where two grabs of the board differ.
QSet<QPoint> differing_cells(const QImage &a, const QImage &b, int cs) {
    // Integer division maps a pixel to its cell: with cs 60, pixel (135, 130) falls in cell (2,
    // 2). The set folds all differing pixels of a cell into one entry. This needs the board drawn
    // from the widget's top left corner, and b at least as large as a.
    QSet<QPoint> cells;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                cells.insert(QPoint(x / cs, y / cs));
    return cells;
}

} // namespace

class TestColourLetters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function, so an option switched on in one test does not
    // reach the next.
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        test_support::load_images();
    }
    // The windows built on these settings are locals of the test functions, so they are gone
    // before the settings are.
    void cleanup() { _settings.reset(); }

    void board_and_palette_follow_the_option();
    void option_remembered();
    void picture_letters_only_when_asked();

private:
    // Shared by all tests and not renewed in init().
    dialogs::Prompts _prompts;
    std::unique_ptr<test_support::IsolatedSettings> _settings;
};

void TestColourLetters::board_and_palette_follow_the_option() {
    editor::MainWindow window(*_settings, _prompts);
    set_up(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    lw::LevelWidget *view = test_kit::view_of(window);
    lw::PaletteWidget *palette = test_kit::palette_of(window);
    QAction *letters = command_tests::action(window, QStringLiteral("colour_letters"));
    QVERIFY(letters->isCheckable());
    QVERIFY(!letters->isChecked());
    // The baselines have to be taken before the trigger; everything below is measured against
    // them.
    const QImage board_off = grab(view), palette_off = grab(palette);

    letters->trigger();
    QVERIFY(letters->isChecked());
    const QImage board_on = grab(view), palette_on = grab(palette);
    // The set must match exactly: a missing letter drops a cell, and a letter on the rock, exit,
    // mud or spider adds one.
    const QSet<QPoint> expected = {{2, 2}, {3, 2}, {5, 3}, {6, 3}, {7, 3}, {8, 3}};
    QCOMPARE(differing_cells(board_off, board_on, view->cell_size()), expected);

    // In the palette, exactly the coloured entries change.
    QSet<CellType> changed;
    for (int y = 0; y < palette_on.height(); ++y)
        for (int x = 0; x < palette_on.width(); ++x)
            if (palette_on.pixel(x, y) != palette_off.pixel(x, y)) {
                const CellType item = palette->item_at(QPoint(x, y));
                // A changed pixel must lie on an entry, and that entry must have a letter;
                // colour_letter gives 0 for items without a colour.
                QVERIFY2(item != T::INVALID && cell_types::colour_letter(item) != 0,
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
                changed.insert(item);
            }
    // The loop above catches letters in the wrong place; comparing with the full set from the
    // model catches coloured entries that got none.
    QSet<CellType> coloured;
    for (CellType item : cell_types::PLACEABLE_TYPES)
        if (cell_types::colour_letter(item))
            coloured.insert(item);
    QCOMPARE(changed, coloured);
    // Fixed samples keep the comparison meaningful: if colour_letter gave 0 for everything, both
    // sets would be empty and equal.
    QVERIFY(coloured.contains(T::PURPLE_ARROW_DOWN) && coloured.contains(T::WHITE_PAINTER));
    QVERIFY(!coloured.contains(T::EXIT) && !coloured.contains(T::ROCK));

    // Off again: the board and the palette as before.
    letters->trigger();
    QCOMPARE(grab(view), board_off);
    QCOMPARE(grab(palette), palette_off);
}

void TestColourLetters::option_remembered() {
    QImage board_on;
    {
        // The inner scope destroys the first window before the settings are written and opened
        // again.
        editor::MainWindow window(*_settings, _prompts);
        set_up(window);
        command_tests::trigger(window, QStringLiteral("colour_letters"));
        board_on = grab(test_kit::view_of(window));
    }
    // The next settings object is built from the file path alone, so the option has to be in the
    // file by now.
    QVERIFY(_settings->sync());
    {
        prefs::Settings reopened(_settings->settings_file());
        editor::MainWindow window(reopened, _prompts);
        set_up(window);
        QAction *letters = command_tests::action(window, QStringLiteral("colour_letters"));
        QVERIFY(letters->isChecked());
        // The level is the same as before, so equal images show that the restored option reaches
        // the drawing and not just the check mark.
        QCOMPARE(grab(test_kit::view_of(window)), board_on);
        // Switching off must be remembered as well, which the third start below checks.
        letters->trigger();
        QVERIFY(reopened.sync());
    }
    prefs::Settings again(_settings->settings_file());
    editor::MainWindow window(again, _prompts);
    QVERIFY(!command_tests::action(window, QStringLiteral("colour_letters"))->isChecked());
}

// Export Picture offers the letters unticked, even while the board shows them; ticked, the
// picture has them.
void TestColourLetters::picture_letters_only_when_asked() {
    editor::MainWindow window(*_settings, _prompts);
    set_up(window);
    command_tests::trigger(window, QStringLiteral("colour_letters"));
    QTemporaryDir files;
    PromptRecorder prompts(_prompts);
    for (const bool tick : {false, true}) {
        prompts.answer_dialog = [tick](QDialog &dialog) {
            auto *box = command_tests::named<QCheckBox>(dialog, QStringLiteral("colour_letters"));
            // A box that starts ticked cancels the export, so the check on the default shows up as
            // a failed comparison of the file below.
            if (box->isChecked())
                return int(QDialog::Rejected);
            box->setChecked(tick);
            dialog.accept();
            return int(QDialog::Accepted);
        };
        const QString file = files.filePath(tick ? "with.png" : "without.png");
        // The path and the dialog's answer must be in place before the trigger, as the export asks
        // for them while it runs.
        prompts.save_paths.push_back(file);
        command_tests::trigger(window, QStringLiteral("export_picture"));
        const QByteArray written = command_tests::file_bytes(file);
        const lw::Level &level = window.document()->level();
        const lw::CellImages &images = test_kit::view_of(window)->images();
        // The file must equal, byte for byte, a picture rendered directly from the same level and
        // images with the same letter choice.
        QCOMPARE(written, lw::level_picture_png(level, 60, 1, images, tick));
        // The opposite choice must give other bytes; otherwise the comparison above would pass
        // even if the letters were never drawn.
        QVERIFY(written != lw::level_picture_png(level, 60, 1, images, !tick));
    }
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestColourLetters)
#include "test_colour_letters.moc"
