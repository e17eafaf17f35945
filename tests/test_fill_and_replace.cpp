// Fills bounded by what the board shows, border rectangles, Replace Item and the words for
// refused placements, through real mouse and key events on the shown window.
#include "app/board_tool.h"
#include "app/main_window.h"
#include "dialogs/replace_item_dialog.h"
#include "model/level_document.h"
#include "model/level_size.h"
#include "tests/shown_window.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

constexpr int CS = test_kit::ShownWindow::CS;

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// Chooses the entry holding `kind` in the combo box.
void choose(QComboBox *box, CellType kind) {
    const int index = box->findData(static_cast<int>(kind));
    QVERIFY2(index >= 0, cell_types::cell_type_name(kind));
    box->setCurrentIndex(index);
}

} // namespace

class TestFillAndReplace : public QObject {
    Q_OBJECT

    test_kit::ShownWindow _shown;

    editor::MainWindow &_window() { return _shown.window(); }
    lw::LevelDocument &_doc() { return _shown.doc(); }
    lw::LevelWidget *_view() { return _shown.view(); }
    lw::Brush *_brush() { return test_kit::brush_of(_window()); }
    editor::BoardTool &_tools() { return _shown.tools(); }
    QList<QPoint> _cells_of(CellType kind) { return _shown.cells_of(kind); }
    QString _note() { return _window().statusBar()->currentMessage(); }

    void _tool(const char *name) { command_tests::trigger(_window(), QLatin1String(name)); }
    void _press(QPoint cell, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        _shown.press(cell, modifiers);
    }
    void _move(QPoint cell) { _shown.move(cell); }
    void _release(QPoint cell, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        _shown.release(cell, modifiers);
    }
    void _click(QPoint cell, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        _shown.click(cell, modifiers);
    }
    void _drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        _shown.drag(from, to, modifiers);
    }
    // A rock wall down column 6, painted as one stroke.
    void _paint_rock_wall() {
        _tool("tool_paint");
        _brush()->set_item(T::ROCK);
        _drag({6, 0}, {6, 13});
        QCOMPARE(_cells_of(T::ROCK).size(), 14);
    }

private Q_SLOTS:
    void init() { _shown.open(); }
    void cleanup() { _shown.close(); }

    // A sand fill stops at a rock wall; with Shift it fills by the ground alone and goes under
    // the rocks. Each is one step, and the status bar says how many cells changed.
    void sand_fill_bounded_by_a_rock_wall() {
        _paint_rock_wall();
        _tool("tool_fill");
        _brush()->set_item(T::SAND);
        _click({2, 3});
        QCOMPARE(test_kit::ground_cells(_doc().level(), T::SAND), 6 * 14);
        for (int y = 0; y < 14; ++y) {
            QCOMPARE(name(_doc().level().overlay_grid[6][y]), name(T::EMPTY));
            QCOMPARE(name(_doc().level().overlay_grid[5][y]), name(T::SAND));
        }
        QCOMPARE(_doc().undo_text(), QStringLiteral("Fill"));
        QCOMPARE(_note(), QStringLiteral("Fill: 84 cells changed."));

        // The other side of the wall: the exit and the spawner show otherwise and stay out.
        _click({20, 3});
        QCOMPARE(test_kit::ground_cells(_doc().level(), T::SAND), 25 * 14 - 14 - 2);
        QCOMPARE(name(_doc().level().overlay_grid[10][10]), name(T::EMPTY));

        _doc().undo();
        _doc().undo();
        QCOMPARE(test_kit::ground_cells(_doc().level(), T::SAND), 0);
        _click({2, 3}, Qt::ShiftModifier);
        QCOMPARE(test_kit::ground_cells(_doc().level(), T::SAND), 25 * 14);
        QCOMPARE(_cells_of(T::ROCK).size(), 14);
        QCOMPARE(_note(), QStringLiteral("Fill: 350 cells changed."));
        _doc().undo();
        QCOMPARE(test_kit::ground_cells(_doc().level(), T::SAND), 0);
        QCOMPARE(_cells_of(T::ROCK).size(), 14);
    }

    // A grass fill by the ground takes the arrow away and says so; an arrow fill by the content
    // crosses the grass, is refused there and says why.
    void fill_notes_what_the_rules_did() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.grid[2][2] = T::RED_ARROW_UP;
            for (int x = 0; x < 25; ++x)
                level.overlay_grid[x][5] = T::GRASS;
        });
        _tool("tool_fill");
        _brush()->set_item(T::GRASS);
        _click({0, 0}, Qt::ShiftModifier);
        QCOMPARE(name(_doc().level().grid[2][2]), name(T::EMPTY));
        // Through the arrow, up to the grass of row 5.
        QCOMPARE(test_kit::ground_cells(_doc().level(), T::GRASS), 25 * 6);
        QCOMPARE(_note(), QStringLiteral("Fill: 125 cells changed; 1 item removed: Arrows can't "
                                         "go on grass."));
        _doc().undo();

        _brush()->set_item(T::BLUE_ARROW_DOWN);
        _click({0, 0}, Qt::ShiftModifier);
        QCOMPARE(_note(), QStringLiteral("Fill: 322 cells changed; 25 refused: Arrows can't go "
                                         "on grass."));
        for (int x = 0; x < 25; ++x)
            QCOMPARE(name(_doc().level().grid[x][5]), name(T::EMPTY));
    }

    // A fill that the size bound refuses keeps the note that says so, not a count.
    void fill_refused_by_the_size_bound() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.spawn_pattern[0] = QString();
            lw::update_grid_spawn_patterns(level);
            const qint64 room = lw::MAX_LEVEL_BYTES - lw::level_file_size(level);
            level.spawn_pattern[0] = QString(int(room) - 4, QLatin1Char('r'));
            lw::update_grid_spawn_patterns(level);
        });
        QCOMPARE(lw::level_file_size(_doc().level()), lw::MAX_LEVEL_BYTES - 4);
        _tool("tool_fill");
        _brush()->set_item(T::RED_EXIT);
        _click({0, 0});
        QCOMPARE(_cells_of(T::RED_EXIT).size(), 0);
        QVERIFY(!_doc().can_undo());
        QVERIFY2(_note().startsWith(QStringLiteral("Fill was not done")), qPrintable(_note()));
    }

    // Rectangle with Shift, or with the tool bar's choice, paints only the border; one step.
    void border_rectangle() {
        _tool("tool_rectangle");
        _brush()->set_item(T::ROCK);
        _press({2, 2}, Qt::ShiftModifier);
        _move({8, 6});
        _release({8, 6}, Qt::ShiftModifier);
        QList<QPoint> border;
        for (int y = 2; y <= 6; ++y)
            for (int x = 2; x <= 8; ++x)
                if (x == 2 || x == 8 || y == 2 || y == 6)
                    border.append(QPoint(x, y));
        QCOMPARE(_cells_of(T::ROCK), border);
        QCOMPARE(_doc().undo_text(), QStringLiteral("Rectangle"));
        _doc().undo();
        QVERIFY(_cells_of(T::ROCK).isEmpty());

        // Without Shift it fills...
        _drag({2, 2}, {8, 6});
        QCOMPARE(_cells_of(T::ROCK).size(), 7 * 5);
        _doc().undo();
        // ...unless the tool bar's choice is on.
        QAction *border_only = command_tests::action(_window(), QStringLiteral("rectangle_border"));
        QVERIFY(border_only->isCheckable());
        border_only->trigger();
        QVERIFY(border_only->isChecked());
        _drag({2, 2}, {8, 6});
        QCOMPARE(_cells_of(T::ROCK), border);
        QCOMPARE(_note(), QStringLiteral("Rectangle: 20 cells changed."));
    }

    // Replace Item over the selection, then over the whole board without one; each one step.
    void replace_in_the_selection_and_on_the_board() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.grid[1][1] = level.grid[3][2] = level.grid[20][12] = T::RED_ARROW_UP;
            level.grid[2][2] = T::GEM;
        });
        command_tests::PromptRecorder recorder(_shown.prompts());
        QStringList held;
        bool choose_items = true;
        recorder.answer_dialog = [&](QDialog &dialog) {
            auto *from = dialog.findChild<QComboBox *>(QStringLiteral("replace_from"));
            auto *with = dialog.findChild<QComboBox *>(QStringLiteral("replace_with"));
            if (!from || !with)
                return int(QDialog::Rejected);
            held.clear();
            for (int i = 0; i < from->count(); ++i)
                held << from->itemText(i);
            if (choose_items) {
                choose(from, T::RED_ARROW_UP);
                choose(with, T::BLUE_ARROW_UP);
            }
            // Only items of the replaced one's layer, and nothing, are offered.
            if (with->findData(static_cast<int>(T::SAND)) >= 0)
                return int(QDialog::Rejected);
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return dialog.result();
        };

        _tool("tool_select");
        _drag({0, 0}, {4, 4});
        QCOMPARE(_tools().selection(), QRect(0, 0, 5, 5));
        QTest::keyClick(_view(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(recorder.dialogs_run.size(), 1);
        QCOMPARE(held, (QStringList{"Red arrow, up (2 cells)", "Gem (1 cell)"}));
        QCOMPARE(_cells_of(T::BLUE_ARROW_UP), (QList<QPoint>{{1, 1}, {3, 2}}));
        QCOMPARE(_cells_of(T::RED_ARROW_UP), (QList<QPoint>{{20, 12}}));
        QCOMPARE(_doc().undo_text(), QStringLiteral("Replace"));
        QCOMPARE(_note(), QStringLiteral("Replace: 2 cells changed."));

        // Without a selection: the whole board. With the blue arrow as the current item, the
        // dialog offers it to put instead of the red ones.
        QTest::keyClick(_view(), Qt::Key_Escape);
        QVERIFY(_tools().selection().isEmpty());
        _doc().undo();
        _brush()->set_item(T::BLUE_ARROW_UP);
        choose_items = false;
        command_tests::trigger(_window(), QStringLiteral("replace_item"));
        QCOMPARE(recorder.dialogs_run.size(), 2);
        QCOMPARE(_cells_of(T::BLUE_ARROW_UP), (QList<QPoint>{{1, 1}, {3, 2}, {20, 12}}));
        QCOMPARE(_note(), QStringLiteral("Replace: 3 cells changed."));
        // One step takes it all back.
        _doc().undo();
        QCOMPARE(_cells_of(T::RED_ARROW_UP), (QList<QPoint>{{1, 1}, {3, 2}, {20, 12}}));
        QVERIFY(!_doc().can_undo());

        // A cancelled dialog changes nothing.
        recorder.answer_dialog = {};
        command_tests::trigger(_window(), QStringLiteral("replace_item"));
        QCOMPARE(recorder.dialogs_run.size(), 3);
        QVERIFY(!_doc().can_undo());
    }

    // The dialog offers what may stand instead of the chosen item: the other items of its
    // layer, then nothing, which stays chosen when the item changes layer.
    void replace_dialog_offers_the_layer_of_the_item() {
        dialogs::ReplaceItemDialog dialog({{T::RED_ARROW_UP, 2}, {T::SAND, 5}}, T::ERASER,
                                          QStringLiteral("On the whole board"));
        auto *from = dialog.findChild<QComboBox *>(QStringLiteral("replace_from"));
        auto *with = dialog.findChild<QComboBox *>(QStringLiteral("replace_with"));
        QCOMPARE(name(dialog.from()), name(T::RED_ARROW_UP));
        QCOMPARE(name(dialog.to()), name(T::FOREGROUND_ERASER));
        QCOMPARE(with->itemText(with->count() - 1), QStringLiteral("Nothing"));
        QCOMPARE(with->findData(int(T::RED_ARROW_UP)), -1);
        QVERIFY(with->findData(int(T::ROCK)) >= 0);
        QCOMPARE(with->findData(int(T::GRASS)), -1);

        choose(from, T::SAND);
        QCOMPARE(name(dialog.to()), name(T::BACKGROUND_ERASER));
        QStringList grounds;
        for (int i = 0; i < with->count(); ++i)
            grounds << with->itemText(i);
        QCOMPARE(grounds, (QStringList{"Mud", "Grass", "Nothing"}));
        choose(with, T::GRASS);
        choose(from, T::RED_ARROW_UP);
        QCOMPARE(name(dialog.to()), name(T::SPAWNER_UP)); // grass is no content: the first one
    }

    // A click the placement rules refuse says why, and the hover outline looks refused there.
    void refused_placement_note_and_look() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.overlay_grid[4][4] = T::GRASS;
            level.overlay_grid[5][4] = T::MUD;
        });
        _tool("tool_paint");
        _brush()->set_item(T::GREEN_ARROW_UP);
        _move({3, 4});
        QVERIFY(!_view()->hover_refused());
        const QColor plain = _view()->grab().toImage().pixelColor(3 * CS, 4 * CS);
        _move({4, 4});
        QVERIFY(_view()->hover_refused());
        const QColor refused = _view()->grab().toImage().pixelColor(4 * CS, 4 * CS);
        QVERIFY2(refused != plain, qPrintable(refused.name() + plain.name()));
        QVERIFY(refused.red() > 200 && refused.green() < 120);

        _click({4, 4});
        QCOMPARE(name(_doc().level().grid[4][4]), name(T::EMPTY));
        QCOMPARE(_note(), QStringLiteral("Arrows can't go on grass."));
        _click({5, 4});
        QCOMPARE(_note(), QStringLiteral("Arrows can't go on mud."));
        _brush()->set_item(T::TUNNEL);
        _move({5, 4});
        QVERIFY(_view()->hover_refused());
        _click({5, 4});
        QCOMPARE(_note(), QStringLiteral("Tunnels can't go on mud."));
        _click({4, 4});
        QCOMPARE(name(_doc().level().grid[4][4]), name(T::TUNNEL));

        // A big spider in the last column: the outline of that cell alone, refused.
        _brush()->set_item(T::SPIDER_UP);
        _move({24, 2});
        QVERIFY(_view()->hover_refused());
        _click({24, 2});
        QCOMPARE(_note(),
                 QStringLiteral("A big spider needs 2 × 2 cells: not in the last column or row."));
        QVERIFY(_cells_of(T::SPIDER_UP).isEmpty());

        // The Select tool places nothing: no refused look.
        _brush()->set_item(T::GREEN_ARROW_UP);
        _move({4, 4});
        QVERIFY(_view()->hover_refused());
        _tool("tool_select");
        QVERIFY(!_view()->hover_refused());
    }
};

QTEST_MAIN(TestFillAndReplace)
#include "test_fill_and_replace.moc"
