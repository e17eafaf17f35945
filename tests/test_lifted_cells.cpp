// Cells lifted off the board, through real mouse and key events on the shown window: a floating
// paste that mirrors and turns where it floats (the board stays), shows its labels, is put down
// and undone; an undo in the middle of a drag; mirroring twice over a cut big spider; the
// selection's size and why a turn is disabled.
#include "app/board_tool.h"
#include "app/main_window.h"
#include "app/select_tool.h"
#include "app/status_line.h"
#include "model/level_document.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <memory>
#include <optional>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

constexpr int CS = 60;

QPoint pixel_of(QPoint cell) { return QPoint(cell.x() * CS + 17, cell.y() * CS + 23); }

} // namespace

class TestLiftedCells : public QObject {
    Q_OBJECT

    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    lw::LevelDocument &_doc() { return *_window->document(); }
    lw::LevelWidget *_view() { return test_kit::view_of(*_window); }
    editor::BoardTool &_tools() { return *test_kit::tools_of(*_window); }
    QAction *_action(const char *name) {
        return command_tests::action(*_window, QString::fromLatin1(name));
    }
    // Runs the command through its menu action.
    void _run(const char *name) {
        QAction *action = _action(name);
        QVERIFY2(action && action->isEnabled(), name);
        action->trigger();
    }
    QList<QPoint> _cells_of(CellType kind) { return test_kit::cells_holding(_doc().level(), kind); }

    void _press(QPoint cell) { QTest::mousePress(_view(), Qt::LeftButton, {}, pixel_of(cell)); }
    void _move(QPoint cell) { QTest::mouseMove(_view(), pixel_of(cell)); }
    void _release(QPoint cell) { QTest::mouseRelease(_view(), Qt::LeftButton, {}, pixel_of(cell)); }
    void _click(QPoint cell) {
        _press(cell);
        _release(cell);
    }
    void _drag(QPoint from, QPoint to) {
        _press(from);
        _move(to);
        _release(to);
    }
    void _select(QPoint from, QPoint to) {
        QTest::keyClick(_window.get(), Qt::Key_4, Qt::ControlModifier);
        _drag(from, to);
        QCOMPARE(_tools().selection(), lw::cells_between(from, to));
    }
    void _key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(_view(), k, modifiers);
    }
    // The picture of board cell `cell` as the view shows it now.
    QImage _cell_picture(QPoint cell) {
        return _view()->grab(QRect(cell.x() * CS, cell.y() * CS, CS, CS)).toImage();
    }

private Q_SLOTS:
    void initTestCase() { test_support::load_images(); }

    void init() {
        _settings.emplace();
        QGuiApplication::clipboard()->clear();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        // Large enough to show the whole board: the pointer moves over it.
        _window->resize(1700, 1300);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        _view()->setFocus();
        // The pointer starts off the board, wherever the last test left it.
        QCursor::setPos(_window->mapToGlobal(QPoint(-10, -10)));
    }

    void cleanup() {
        if (QTestPrivate::qtestMouseButtons & Qt::LeftButton)
            QTest::mouseRelease(_view(), Qt::LeftButton, {}, QPoint(1, 1));
        _window.reset();
        _settings.reset();
    }

    // A copied red arrow, exit and rock float; the mirror and the quarter turn (enabled though
    // nothing is selected) turn the floating cells and leave the board alone. The click puts
    // the turned cells down as one step, which undo takes back; Escape drops a turned paste.
    void a_floating_paste_mirrors_and_turns() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.grid[2][2] = T::RED_ARROW_RIGHT;
            level.grid[4][2] = T::RED_EXIT;
            level.grid_exit_limit[4][2] = 5;
            level.grid[2][3] = T::ROCK;
            lw::update_exit_limits(level);
        });
        _select({2, 2}, {4, 3});
        _key(Qt::Key_C, Qt::ControlModifier);
        _key(Qt::Key_Escape);
        QVERIFY(!_action("rotate_clockwise")->isEnabled()); // the whole board cannot
        const lw::Level before = _doc().level();
        _move({10, 5});
        _key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(_tools().select_tool().floating());
        // Through the commands' keys.
        QTest::keySequence(_view(), _action("mirror_horizontally")->shortcut());
        QVERIFY(_action("rotate_clockwise")->isEnabled());
        QTest::keySequence(_view(), _action("rotate_clockwise")->shortcut());
        QVERIFY(_doc().level() == before);
        QVERIFY(!_doc().can_undo());
        QVERIFY(_tools().select_tool().floating());
        // 3 × 2 mirrored, then turned into 2 × 3 with its top left cell under the pointer.
        QCOMPARE(_tools().active().overlay_cells(), QRegion(QRect(10, 5, 2, 3)));

        _click({10, 5});
        QVERIFY(!_tools().select_tool().floating());
        QCOMPARE(_cells_of(T::RED_EXIT), (QList<QPoint>{{4, 2}, {11, 5}}));
        QCOMPARE(_doc().level().grid_exit_limit[11][5], 5);
        QCOMPARE(_cells_of(T::RED_ARROW_UP), (QList<QPoint>{{11, 7}}));
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{2, 3}, {10, 7}}));
        QCOMPARE(_tools().selection(), QRect(10, 5, 2, 3));
        QCOMPARE(_doc().undo_text(), QStringLiteral("Paste"));
        _key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_doc().level() == before);

        _key(Qt::Key_V, Qt::ControlModifier);
        _run("mirror_vertically");
        _run("rotate_180");
        _key(Qt::Key_Escape);
        QVERIFY(!_tools().select_tool().floating());
        QVERIFY(_doc().level() == before);
        QCOMPARE(_doc().undo_text(), QString());
        QVERIFY(!_action("rotate_clockwise")->isEnabled());
    }

    // A floating exit shows its limit, as it will once it is down: two pastes that differ only
    // in the limit look different there, and the same limit looks the same.
    void floating_exits_show_their_limits() {
        const auto floating_picture = [this](int limit) {
            QGuiApplication::clipboard()->setText(QStringLiteral("E\neL1=%1\n").arg(limit));
            _move({3, 2});
            _key(Qt::Key_V, Qt::ControlModifier);
            _move({3, 1});
            const QImage picture = _cell_picture({3, 1});
            _key(Qt::Key_Escape);
            return picture;
        };
        const QImage limit_7 = floating_picture(7);
        QVERIFY(floating_picture(8) != limit_7);
        QVERIFY(floating_picture(7) == limit_7);
        // Text without the limit line floats the limit a painted exit gets.
        const QImage limit_12 = floating_picture(12);
        QGuiApplication::clipboard()->setText(QStringLiteral("E\n"));
        _move({3, 2});
        _key(Qt::Key_V, Qt::ControlModifier);
        _move({3, 1});
        QVERIFY(_cell_picture({3, 1}) == limit_12);
        _click({3, 1});
        QCOMPARE(_doc().level().grid_exit_limit[3][1], 12);
    }

    // Ctrl+Z in the middle of a move drag: the lifted cells stay where they were, the step named
    // in the menu is undone, and the rest of the drag moves nothing.
    void undo_in_the_middle_of_a_move() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.grid[5][1] = T::WATER;
            level.grid[6][1] = T::LEAF;
        });
        const lw::Level start = _doc().level();
        QTest::keyClick(_window.get(), Qt::Key_1, Qt::ControlModifier);
        test_kit::brush_of(*_window)->set_item(T::ROCK);
        _drag({0, 3}, {3, 3});
        QCOMPARE(_cells_of(T::ROCK).size(), 4);
        _select({5, 1}, {6, 1});
        QCOMPARE(command_tests::shown(_action("undo")), QStringLiteral("Undo Paint"));
        _press({5, 1});
        _move({7, 2});
        _key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_doc().level() == start);
        QVERIFY(!_tools().select_tool().holds_block());
        _move({9, 4});
        _release({9, 4});
        QVERIFY(_doc().level() == start);
        QVERIFY(!_doc().can_undo());
        QCOMPARE(_doc().redo_text(), QStringLiteral("Paint"));
        QCOMPARE(_tools().selection(), QRect(5, 1, 2, 1));
    }

    // Ctrl+Z in the middle of a stroke takes the stroke back and undoes the step before it;
    // the rest of the stroke paints nothing.
    void undo_in_the_middle_of_a_stroke() {
        const lw::Level start = _doc().level();
        test_kit::brush_of(*_window)->set_item(T::ROCK);
        _drag({0, 1}, {2, 1});
        _press({0, 3});
        _move({4, 3});
        QCOMPARE(_cells_of(T::ROCK).size(), 8);
        _key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_doc().level() == start);
        _move({6, 3});
        _release({6, 3});
        QVERIFY(_doc().level() == start);
        QVERIFY(!_doc().can_undo());
        _key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{0, 1}, {1, 1}, {2, 1}}));
    }

    // A selection whose last column cuts a big spider's square, mirrored twice either way, is
    // the level it was; the spider faces the other way in between.
    void mirroring_twice_over_a_cut_spider_is_exact() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.grid[6][2] = T::SPIDER_RIGHT; // covers (6, 2) to (7, 3)
            level.grid[3][2] = T::ROCK;
            level.grid[4][4] = T::RED_ARROW_UP;
            level.overlay_grid[5][3] = T::SAND;
        });
        const lw::Level start = _doc().level();
        _select({3, 1}, {6, 4});
        for (const char *mirror : {"mirror_horizontally", "mirror_vertically"}) {
            _run(mirror);
            QVERIFY(_doc().level() != start);
            // Across, the spider keeps its column (it has no mirrored square in the
            // selection) and faces left; up and down its square is inside and stays.
            const bool across = qstrcmp(mirror, "mirror_horizontally") == 0;
            QCOMPARE(_doc().level().grid[6][2], across ? T::SPIDER_LEFT : T::SPIDER_RIGHT);
            _run(mirror);
            QVERIFY2(_doc().level() == start, mirror);
        }
    }

    // The status bar gives the selection's size; a quarter turn of the whole board is disabled
    // with its reason as tool tip and as the status note of the menu entry under the pointer.
    void selection_size_and_why_a_turn_is_disabled() {
        QLabel *size = test_kit::status_of(*_window)->selection_label();
        QVERIFY(!size->isVisible());
        _select({1, 1}, {4, 3});
        QVERIFY(size->isVisible());
        QCOMPARE(size->text(), QStringLiteral("Selection: 4 × 3"));
        QAction *turn = _action("rotate_clockwise");
        QVERIFY(turn->isEnabled());
        QVERIFY(turn->statusTip().isEmpty());
        _key(Qt::Key_Escape);
        QVERIFY(!size->isVisible());

        QVERIFY(!turn->isEnabled());
        QVERIFY(turn->toolTip().contains(QStringLiteral("14 × 25")));
        QCOMPARE(turn->statusTip(), turn->toolTip());
        QMenu *edit = nullptr;
        for (QAction *entry : _window->menuBar()->actions())
            if (entry->menu() && entry->menu()->actions().contains(turn))
                edit = entry->menu();
        QVERIFY(edit);
        QVERIFY(edit->toolTipsVisible());
        edit->popup(_window->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QTest::mouseMove(edit, edit->actionGeometry(turn).center());
        QCOMPARE(_window->statusBar()->currentMessage(), turn->statusTip());
        edit->close();
    }
};

QTEST_MAIN(TestLiftedCells)
#include "test_lifted_cells.moc"
