// Cells lifted off the board, through real mouse and key events on the shown window: a floating
// paste that mirrors and turns where it floats (the board stays), shows its labels, is put down
// and undone; an undo in the middle of a drag; mirroring twice over a cut big spider; the
// selection's size and why a turn is disabled.
#include "app/select_tool.h"
#include "app/status_line.h"
#include "tests/shown_window.h"
#include "tests/test_kit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {} // namespace

class TestLiftedCells : public QObject {
    Q_OBJECT

    test_kit::ShownWindow _w;

    // Runs the command through its menu action.
    void _run(const char *name) {
        QAction *action = _w.action(name);
        QVERIFY2(action && action->isEnabled(), name);
        action->trigger();
    }
    // The picture of board cell `cell` as the view shows it now.
    QImage _cell_picture(QPoint cell) {
        constexpr int cs = test_kit::ShownWindow::CS;
        return _w.view()->grab(QRect(cell.x() * cs, cell.y() * cs, cs, cs)).toImage();
    }

private Q_SLOTS:
    void initTestCase() { test_support::load_images(); }
    void init() { _w.open(); }
    void cleanup() { _w.close(); }

    // A copied red arrow, exit and rock float; the mirror and the quarter turn (enabled though
    // nothing is selected) turn the floating cells and leave the board alone. The click puts
    // the turned cells down as one step, which undo takes back; Escape drops a turned paste.
    void a_floating_paste_mirrors_and_turns() {
        test_kit::set_up_level(_w.doc(), [](lw::Level &level) {
            level.grid[2][2] = T::RED_ARROW_RIGHT;
            level.grid[4][2] = T::RED_EXIT;
            level.grid_exit_limit[4][2] = 5;
            level.grid[2][3] = T::ROCK;
            lw::update_exit_limits(level);
        });
        _w.select({2, 2}, {4, 3});
        _w.key(Qt::Key_C, Qt::ControlModifier);
        _w.key(Qt::Key_Escape);
        QVERIFY(!_w.action("rotate_clockwise")->isEnabled()); // the whole board cannot
        const lw::Level before = _w.doc().level();
        _w.move({10, 5});
        _w.key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(_w.tools().select_tool().floating());
        // Through the commands' keys.
        QTest::keySequence(_w.view(), _w.action("mirror_horizontally")->shortcut());
        QVERIFY(_w.action("rotate_clockwise")->isEnabled());
        QTest::keySequence(_w.view(), _w.action("rotate_clockwise")->shortcut());
        QVERIFY(_w.doc().level() == before);
        QVERIFY(!_w.doc().can_undo());
        QVERIFY(_w.tools().select_tool().floating());
        // 3 × 2 mirrored, then turned into 2 × 3 with its top left cell under the pointer.
        QCOMPARE(_w.tools().active().overlay_cells(), QRegion(QRect(10, 5, 2, 3)));

        _w.click({10, 5});
        QVERIFY(!_w.tools().select_tool().floating());
        QCOMPARE(_w.cells_of(T::RED_EXIT), (QList<QPoint>{{4, 2}, {11, 5}}));
        QCOMPARE(_w.doc().level().grid_exit_limit[11][5], 5);
        QCOMPARE(_w.cells_of(T::RED_ARROW_UP), (QList<QPoint>{{11, 7}}));
        QCOMPARE(_w.cells_of(T::ROCK), (QList<QPoint>{{2, 3}, {10, 7}}));
        QCOMPARE(_w.tools().selection(), QRect(10, 5, 2, 3));
        QCOMPARE(_w.doc().undo_text(), QStringLiteral("Paste"));
        _w.key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_w.doc().level() == before);

        _w.key(Qt::Key_V, Qt::ControlModifier);
        _run("mirror_vertically");
        _run("rotate_180");
        _w.key(Qt::Key_Escape);
        QVERIFY(!_w.tools().select_tool().floating());
        QVERIFY(_w.doc().level() == before);
        QCOMPARE(_w.doc().undo_text(), QString());
        QVERIFY(!_w.action("rotate_clockwise")->isEnabled());
    }

    // A floating exit shows its limit, as it will once it is down: two pastes that differ only
    // in the limit look different there, and the same limit looks the same.
    void floating_exits_show_their_limits() {
        const auto floating_picture = [this](int limit) {
            QGuiApplication::clipboard()->setText(QStringLiteral("E\neL1=%1\n").arg(limit));
            _w.move({3, 2});
            _w.key(Qt::Key_V, Qt::ControlModifier);
            _w.move({3, 1});
            const QImage picture = _cell_picture({3, 1});
            _w.key(Qt::Key_Escape);
            return picture;
        };
        const QImage limit_7 = floating_picture(7);
        QVERIFY(floating_picture(8) != limit_7);
        QVERIFY(floating_picture(7) == limit_7);
        // Text without the limit line floats the limit a painted exit gets.
        const QImage limit_12 = floating_picture(12);
        QGuiApplication::clipboard()->setText(QStringLiteral("E\n"));
        _w.move({3, 2});
        _w.key(Qt::Key_V, Qt::ControlModifier);
        _w.move({3, 1});
        QVERIFY(_cell_picture({3, 1}) == limit_12);
        _w.click({3, 1});
        QCOMPARE(_w.doc().level().grid_exit_limit[3][1], 12);
    }

    // A turn's key in the middle of a move drag turns the lifted cells; the release puts them
    // down turned, as one "Move".
    void a_move_turns_where_it_floats() {
        test_kit::set_up_level(_w.doc(), [](lw::Level &level) {
            level.grid[2][1] = T::RED_ARROW_RIGHT;
            level.grid[3][1] = T::WATER;
            level.grid[4][1] = T::ROCK;
        });
        const lw::Level before = _w.doc().level();
        _w.select({2, 1}, {4, 1});
        _w.press({2, 1});
        _w.move({6, 2});
        QTest::keySequence(_w.view(), _w.action("rotate_clockwise")->shortcut());
        QVERIFY(_w.doc().level() == before);
        QCOMPARE(_w.tools().active().overlay_cells(), QRegion(QRect(6, 2, 1, 3)));
        _w.release({6, 2});
        QCOMPARE(_w.cells_of(T::RED_ARROW_DOWN), (QList<QPoint>{{6, 2}}));
        QCOMPARE(_w.cells_of(T::WATER), (QList<QPoint>{{6, 3}}));
        QCOMPARE(_w.cells_of(T::ROCK), (QList<QPoint>{{6, 4}}));
        QCOMPARE(_w.cells_of(T::RED_ARROW_RIGHT), QList<QPoint>());
        QCOMPARE(_w.tools().selection(), QRect(6, 2, 1, 3));
        QCOMPARE(_w.doc().undo_text(), QStringLiteral("Move"));
        _w.key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_w.doc().level() == before);
    }

    // Ctrl+Z in the middle of a move drag: the lifted cells stay where they were, the step named
    // in the menu is undone, and the rest of the drag moves nothing.
    void undo_in_the_middle_of_a_move() {
        test_kit::set_up_level(_w.doc(), [](lw::Level &level) {
            level.grid[5][1] = T::WATER;
            level.grid[6][1] = T::LEAF;
        });
        const lw::Level start = _w.doc().level();
        QTest::keyClick(&_w.window(), Qt::Key_1, Qt::ControlModifier);
        test_kit::brush_of(_w.window())->set_item(T::ROCK);
        _w.drag({0, 3}, {3, 3});
        QCOMPARE(_w.cells_of(T::ROCK).size(), 4);
        _w.select({5, 1}, {6, 1});
        QCOMPARE(command_tests::shown(_w.action("undo")), QStringLiteral("Undo Paint"));
        _w.press({5, 1});
        _w.move({7, 2});
        _w.key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_w.doc().level() == start);
        QVERIFY(!_w.tools().select_tool().holds_block());
        _w.move({9, 4});
        _w.release({9, 4});
        QVERIFY(_w.doc().level() == start);
        QVERIFY(!_w.doc().can_undo());
        QCOMPARE(_w.doc().redo_text(), QStringLiteral("Paint"));
        QCOMPARE(_w.tools().selection(), QRect(5, 1, 2, 1));
    }

    // Ctrl+Z in the middle of a stroke takes the stroke back and undoes the step before it;
    // the rest of the stroke paints nothing.
    void undo_in_the_middle_of_a_stroke() {
        const lw::Level start = _w.doc().level();
        test_kit::brush_of(_w.window())->set_item(T::ROCK);
        _w.drag({0, 1}, {2, 1});
        _w.press({0, 3});
        _w.move({4, 3});
        QCOMPARE(_w.cells_of(T::ROCK).size(), 8);
        _w.key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_w.doc().level() == start);
        _w.move({6, 3});
        _w.release({6, 3});
        QVERIFY(_w.doc().level() == start);
        QVERIFY(!_w.doc().can_undo());
        _w.key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(_w.cells_of(T::ROCK), (QList<QPoint>{{0, 1}, {1, 1}, {2, 1}}));
    }

    // A selection whose last column cuts a big spider's square, mirrored twice either way, is
    // the level it was; the spider faces the other way in between.
    void mirroring_twice_over_a_cut_spider_is_exact() {
        test_kit::set_up_level(_w.doc(), [](lw::Level &level) {
            level.grid[6][2] = T::SPIDER_RIGHT; // covers (6, 2) to (7, 3)
            level.grid[3][2] = T::ROCK;
            level.grid[4][4] = T::RED_ARROW_UP;
            level.overlay_grid[5][3] = T::SAND;
        });
        const lw::Level start = _w.doc().level();
        _w.select({3, 1}, {6, 4});
        for (const char *mirror : {"mirror_horizontally", "mirror_vertically"}) {
            _run(mirror);
            QVERIFY(_w.doc().level() != start);
            // Across, the spider keeps its column (it has no mirrored square in the
            // selection) and faces left; up and down its square is inside and stays.
            const bool across = qstrcmp(mirror, "mirror_horizontally") == 0;
            QCOMPARE(_w.doc().level().grid[6][2], across ? T::SPIDER_LEFT : T::SPIDER_RIGHT);
            _run(mirror);
            QVERIFY2(_w.doc().level() == start, mirror);
        }
    }

    // The status bar gives the selection's size; a quarter turn of the whole board is disabled
    // with its reason as tool tip and as the status note of the menu entry under the pointer.
    void selection_size_and_why_a_turn_is_disabled() {
        QLabel *size = test_kit::status_of(_w.window())->selection_label();
        QVERIFY(!size->isVisible());
        _w.select({1, 1}, {4, 3});
        QVERIFY(size->isVisible());
        QCOMPARE(size->text(), QStringLiteral("Selection: 4 × 3"));
        QAction *turn = _w.action("rotate_clockwise");
        QVERIFY(turn->isEnabled());
        QVERIFY(turn->statusTip().isEmpty());
        _w.key(Qt::Key_Escape);
        QVERIFY(!size->isVisible());

        QVERIFY(!turn->isEnabled());
        QVERIFY(turn->toolTip().contains(QStringLiteral("14 × 25")));
        QCOMPARE(turn->statusTip(), turn->toolTip());
        QMenu *edit = nullptr;
        for (QAction *entry : _w.window().menuBar()->actions())
            if (entry->menu() && entry->menu()->actions().contains(turn))
                edit = entry->menu();
        QVERIFY(edit);
        QVERIFY(edit->toolTipsVisible());
        edit->popup(_w.window().mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QTest::mouseMove(edit, edit->actionGeometry(turn).center());
        QCOMPARE(_w.window().statusBar()->currentMessage(), turn->statusTip());
        edit->close();
    }
};

QTEST_MAIN(TestLiftedCells)
#include "test_lifted_cells.moc"
