// The editing tools and the commands on the selection, through real mouse and key events on
// the shown window: Rectangle, Fill, Pick and Alt+click, Select with move, the clipboard with a
// floating paste, mirror and rotate; each one undo step named after it.
#include "app/board_tool.h"
#include "app/main_window.h"
#include "app/paint_tools.h"
#include "app/select_tool.h"
#include "app/selection_commands.h"
#include "app/status_line.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "model/level_text.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <optional>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;
using Kind = editor::BoardTool::Kind;

namespace {

constexpr int CS = 60;
constexpr QPoint DEFAULT_EXIT(10, 10);
constexpr QPoint DEFAULT_SPAWNER(14, 10);

QPoint pixel_of(QPoint cell) { return QPoint(cell.x() * CS + 17, cell.y() * CS + 23); }
QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

} // namespace

class TestEditingTools : public QObject {
    Q_OBJECT

    // The prompts handed to the windows and dialogs under test.

    dialogs::Prompts _prompts;

    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    lw::LevelDocument &_doc() { return *_window->document(); }
    lw::LevelWidget *_view() { return test_kit::view_of(*_window); }
    lw::Brush *_brush() { return test_kit::brush_of(*_window); }
    editor::BoardTool &_tools() { return *test_kit::tools_of(*_window); }
    QList<QPoint> _cells_of(CellType kind) { return test_kit::cells_holding(_doc().level(), kind); }

    void _trigger(const QString &menu, const QString &entry) {
        QAction *action = command_tests::menu_action(*_window, menu, entry);
        QVERIFY2(action, qPrintable(entry));
        QVERIFY2(action->isEnabled(), qPrintable(entry));
        action->trigger();
    }

    void _press(QPoint cell, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(_view(), button, modifiers, pixel_of(cell));
    }
    void _move(QPoint cell) { QTest::mouseMove(_view(), pixel_of(cell)); }
    void _release(QPoint cell, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(_view(), button, Qt::NoModifier, pixel_of(cell));
    }
    void _drag(QPoint from, QPoint to) {
        _press(from);
        _move(to);
        _release(to);
    }
    // Selects the cells from one corner to the other with the Select tool.
    void _select(QPoint from, QPoint to) {
        _trigger("Tools", "Select");
        _drag(from, to);
        QCOMPARE(_tools().selection(), lw::cells_between(from, to));
    }
    void _key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(_view(), k, modifiers);
    }

    // The default level with an exit limit and a spawner pattern of its own.
    void _set_up_own_limit_and_pattern() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.grid_exit_limit[DEFAULT_EXIT.x()][DEFAULT_EXIT.y()] = 5;
            level.grid_spawn_pattern[DEFAULT_SPAWNER.x()][DEFAULT_SPAWNER.y()] = "ggbb";
            lw::update_exit_limits(level);
            lw::update_spawn_patterns(level);
        });
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        QGuiApplication::clipboard()->clear();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        _brush()->set_item(T::ROCK);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        _view()->setFocus();
    }

    void cleanup() {
        for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (QTestPrivate::qtestMouseButtons & b)
                QTest::mouseRelease(_view(), b, Qt::NoModifier, QPoint(1, 1));
        _window.reset();
        _settings.reset();
    }

    // The tool bar above the board and the Tools menu hold the same five tools; the status
    // bar names the current one. Letters, Tab and Space still choose items.
    void tool_bar_menu_and_keys() {
        auto *bar = _window->findChild<QToolBar *>(QStringLiteral("tools"));
        QVERIFY(bar);
        QCOMPARE(_window->toolBarArea(bar), Qt::TopToolBarArea);
        // The tools, then the choices that go with them.
        QList<QAction *> tools;
        QStringList names;
        for (QAction *action : bar->actions())
            if (action->objectName().startsWith(QLatin1String("tool_"))) {
                tools << action;
                names << command_tests::shown(action);
            }
        QCOMPARE(names, (QStringList{"Paint", "Rectangle", "Fill", "Select", "Pick"}));
        QCOMPARE(bar->actions().mid(0, 5), tools);
        QCOMPARE(test_kit::status_of(*_window)->tool_label()->text(),
                 QStringLiteral("Tool: Paint"));
        for (QAction *action : tools) {
            QCOMPARE(command_tests::menu_action(*_window, "Tools", command_tests::shown(action)),
                     action);
            // No shortcut of a tool is a plain key.
            QVERIFY(action->shortcut()[0].keyboardModifiers() != Qt::NoModifier);
        }
        QTest::keyClick(_window.get(), Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(_tools().kind(), Kind::SELECT);
        QCOMPARE(test_kit::status_of(*_window)->tool_label()->text(),
                 QStringLiteral("Tool: Select"));
        QVERIFY(tools[3]->isChecked());

        _key(Qt::Key_H);
        QCOMPARE(name(_brush()->item()), name(T::EXIT));
        _key(Qt::Key_Tab);
        QCOMPARE(name(_brush()->item()), name(T::RED_EXIT));
        _key(Qt::Key_Space);
        _key(Qt::Key_Space);
        QCOMPARE(name(_brush()->item()), name(T::ROCK));
        QCOMPARE(_tools().kind(), Kind::SELECT);
    }

    // A rectangle follows the pointer as a rubber band and fills on release as one step; Escape
    // during the drag drops it.
    void rectangle() {
        _trigger("Tools", "Rectangle");
        _press({1, 1});
        _move({4, 3});
        QCOMPARE(_tools().active().overlay_cells(), QRegion(QRect(1, 1, 4, 3)));
        QVERIFY(_cells_of(T::ROCK).isEmpty()); // nothing placed while dragging
        _release({4, 3});
        QCOMPARE(_cells_of(T::ROCK).size(), 12);
        QCOMPARE(_tools().active().overlay_cells(), QRegion());
        QCOMPARE(_doc().undo_text(), QStringLiteral("Rectangle"));

        _brush()->set_item(T::WATER);
        _press({6, 6});
        _move({8, 8});
        _key(Qt::Key_Escape);
        _release({8, 8});
        QVERIFY(_cells_of(T::WATER).isEmpty());
        QCOMPARE(_doc().undo_text(), QStringLiteral("Rectangle"));
        _doc().undo();
        QVERIFY(_cells_of(T::ROCK).isEmpty());

        // A spawner goes on the pressed cell only; its new pattern is the default one.
        _brush()->set_item(T::SPAWNER_DOWN);
        _drag({2, 2}, {5, 5});
        QCOMPARE(_cells_of(T::SPAWNER_DOWN), (QList<QPoint>{{2, 2}}));
        QCOMPARE(_doc().level().spawn_pattern[0], lw::DEFAULT_SPAWN_PATTERN);
    }

    // A click fills the area that shows the same; one step.
    void fill() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            for (int x = 0; x < 25; ++x)
                level.grid[x][5] = T::ROCK;
        });
        _trigger("Tools", "Fill");
        _brush()->set_item(T::WATER);
        _press({3, 2});
        _release({3, 2});
        QCOMPARE(_cells_of(T::WATER).size(), 25 * 5);
        QCOMPARE(_doc().undo_text(), QStringLiteral("Fill"));
    }

    // Pick takes the content, else the ground; Alt with a click picks whatever the tool.
    void pick_and_alt_click() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.overlay_grid[2][2] = T::MUD;
            level.overlay_grid[3][3] = T::GRASS;
            level.grid[3][3] = T::TUNNEL;
        });
        _trigger("Tools", "Pick");
        _press({2, 2});
        _release({2, 2});
        QCOMPARE(name(_brush()->item()), name(T::MUD));
        _press({3, 3});
        _release({3, 3});
        QCOMPARE(name(_brush()->item()), name(T::TUNNEL));

        _trigger("Tools", "Paint");
        const lw::Level before = _doc().level();
        _press(DEFAULT_SPAWNER, Qt::LeftButton, Qt::AltModifier);
        _move({16, 10});
        _release({16, 10});
        QCOMPARE(name(_brush()->item()), name(T::SPAWNER_RIGHT));
        QVERIFY(_doc().level() == before);
        QVERIFY(!_doc().can_undo());
    }

    // Escape in the middle of a stroke takes it back.
    void escape_takes_a_stroke_back() {
        _press({1, 1});
        _move({5, 1});
        QCOMPARE(_cells_of(T::ROCK).size(), 5);
        _key(Qt::Key_Escape);
        QVERIFY(_cells_of(T::ROCK).isEmpty());
        _move({7, 1});
        _release({7, 1});
        QVERIFY(_cells_of(T::ROCK).isEmpty());
        QVERIFY(!_doc().can_undo());
        QVERIFY(_doc().is_saved());
    }

    // Dragging inside the selection moves its cells with the exit's limit and the spawner's
    // pattern; what they leave is empty; one step.
    void move_selection() {
        _set_up_own_limit_and_pattern();
        _select({9, 9}, {15, 11});
        _drag({11, 10}, {11, 3}); // seven rows up
        QCOMPARE(_cells_of(T::EXIT), (QList<QPoint>{{10, 3}}));
        QCOMPARE(_cells_of(T::SPAWNER_RIGHT), (QList<QPoint>{{14, 3}}));
        QCOMPARE(_doc().level().exit_limit[0], 5);
        QCOMPARE(_doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(_tools().selection(), QRect(9, 2, 7, 3));
        QCOMPARE(_doc().undo_text(), QStringLiteral("Move"));
        _doc().undo();
        QCOMPARE(_cells_of(T::EXIT), (QList<QPoint>{DEFAULT_EXIT}));

        // A click outside clears the selection; Escape too.
        _select({0, 0}, {2, 2});
        _press({20, 12});
        _release({20, 12});
        QCOMPARE(_tools().selection(), QRect());
        _select({0, 0}, {2, 2});
        _key(Qt::Key_Escape);
        QCOMPARE(_tools().selection(), QRect());
    }

    // Copy puts the private type and the block's level text on the clipboard; paste floats the
    // cells under the pointer until a click, through an undo in between, as one step.
    void copy_and_paste_through_the_clipboard() {
        _set_up_own_limit_and_pattern();
        _select({10, 10}, {14, 10});
        _key(Qt::Key_C, Qt::ControlModifier);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(editor::SelectionCommands::CELLS_MIME_TYPE));
        const lw::CellBlock block = lw::copy_block(_doc().level(), QRect(10, 10, 5, 1));
        QCOMPARE(data->text(), lw::block_text(block, _doc().level()));
        // A first line that says what the text is, then the rows.
        QVERIFY(
            data->text().startsWith(QStringLiteral("copiedCells=5x1 (cells copied from a "
                                                   "Varnisk level, not a whole level)\nE   S\n")));

        // A step to undo while the paste floats.
        _trigger("Tools", "Paint");
        _drag({0, 0}, {3, 0});
        _move({2, 2});
        _key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(_tools().kind(), Kind::SELECT);
        QVERIFY(_tools().select_tool().floating());
        _move({3, 5});
        QCOMPARE(_tools().select_tool().block_at(), QPoint(3, 5));
        _key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(_cells_of(T::ROCK).isEmpty());
        QVERIFY(_tools().select_tool().floating());
        _press({3, 5});
        _release({3, 5});
        QCOMPARE(_cells_of(T::EXIT), (QList<QPoint>{{3, 5}, DEFAULT_EXIT}));
        QCOMPARE(_cells_of(T::SPAWNER_RIGHT), (QList<QPoint>{{7, 5}, DEFAULT_SPAWNER}));
        QCOMPARE(
            QList<int>(_doc().level().exit_limit.begin(), _doc().level().exit_limit.begin() + 2),
            (QList<int>{5, 5}));
        QCOMPARE(_doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(_doc().undo_text(), QStringLiteral("Paste"));
        QCOMPARE(command_tests::menu_action(*_window, "Edit", "Undo Paste")->isEnabled(), true);
        _doc().undo();
        QCOMPARE(_cells_of(T::EXIT), (QList<QPoint>{DEFAULT_EXIT}));
        QVERIFY(_cells_of(T::ROCK).isEmpty());
    }

    // Plain level text from elsewhere pastes as cells; Escape and a right-click drop a paste.
    void paste_plain_text_and_cancel() {
        QGuiApplication::clipboard()->setText(QStringLiteral("*u\n*\n"));
        _move({1, 1});
        _trigger("Edit", "Paste");
        _key(Qt::Key_Escape);
        QVERIFY(!_tools().select_tool().floating());
        _trigger("Edit", "Paste");
        _press({6, 6}, Qt::RightButton);
        _release({6, 6}, Qt::RightButton);
        QVERIFY(!_tools().select_tool().floating());
        QVERIFY(!_doc().can_undo());
        _trigger("Edit", "Paste");
        _move({6, 6});
        _press({6, 6});
        _release({6, 6});
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{6, 6}, {6, 7}}));
        QCOMPARE(_cells_of(T::SPAWNER_UP), (QList<QPoint>{{7, 6}}));

        // Nothing that reads as cells: a note, and nothing floats.
        QGuiApplication::clipboard()->setText(QString());
        _trigger("Edit", "Paste");
        QVERIFY(!_tools().select_tool().floating());
        QVERIFY(!_window->statusBar()->currentMessage().isEmpty());
    }

    // Cut empties the selection after copying it; Delete empties it.
    void cut_and_delete() {
        _select({10, 10}, {11, 10});
        _trigger("Edit", "Cut");
        QVERIFY(_cells_of(T::EXIT).isEmpty());
        QCOMPARE(_doc().undo_text(), QStringLiteral("Cut"));
        QVERIFY(QGuiApplication::clipboard()->text().section(u'\n', 1).startsWith(
            QStringLiteral("E \n")));
        _select({14, 10}, {15, 10});
        _key(Qt::Key_Delete);
        QVERIFY(_cells_of(T::SPAWNER_RIGHT).isEmpty());
        QCOMPARE(_doc().undo_text(), QStringLiteral("Delete"));
    }

    // Without a selection, mirror and rotate 180° act on the whole board and 90° turns are
    // disabled; with one, they turn it about its centre, unless it would leave the board.
    void mirror_and_rotate() {
        _set_up_own_limit_and_pattern();
        QVERIFY(!command_tests::menu_action(*_window, "Edit", "Rotate 90° Clockwise")->isEnabled());
        _trigger("Edit", "Mirror Horizontally");
        QCOMPARE(_cells_of(T::EXIT), (QList<QPoint>{{14, 10}}));
        QCOMPARE(_cells_of(T::SPAWNER_LEFT), (QList<QPoint>{{10, 10}}));
        QCOMPARE(_doc().level().exit_limit[0], 5);
        QCOMPARE(_doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(_doc().undo_text(), QStringLiteral("Mirror Horizontally"));
        _doc().undo();

        _select({10, 8}, {14, 10}); // 5 × 3 around (12, 9)
        _trigger("Edit", "Rotate 90° Clockwise");
        QCOMPARE(_tools().selection(), QRect(11, 7, 3, 5));
        QCOMPARE(_cells_of(T::EXIT), (QList<QPoint>{{11, 7}}));
        QCOMPARE(_cells_of(T::SPAWNER_DOWN), (QList<QPoint>{{11, 11}}));
        QCOMPARE(_doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(_doc().undo_text(), QStringLiteral("Rotate 90° Clockwise"));
        _trigger("Edit", "Rotate 90° Counter-clockwise");
        QCOMPARE(_tools().selection(), QRect(10, 8, 5, 3));
        QCOMPARE(_cells_of(T::EXIT), (QList<QPoint>{DEFAULT_EXIT}));

        // A wide selection at the bottom cannot stand up there.
        _select({0, 12}, {9, 13});
        const lw::Level before = _doc().level();
        _trigger("Edit", "Rotate 90° Clockwise");
        QVERIFY(_doc().level() == before);
        QVERIFY(!_window->statusBar()->currentMessage().isEmpty());
    }

    // A selection is outlined over the board; clearing it takes the outline away.
    void selection_is_outlined() {
        const QPoint on_left_side(2 * CS - 1, 3 * CS + 5);
        const QColor board = _view()->grab().toImage().pixelColor(on_left_side);
        _select({2, 2}, {4, 4});
        QCOMPARE(_view()->grab().toImage().pixelColor(on_left_side), QColor(Qt::white));
        _key(Qt::Key_Escape);
        QCOMPARE(_view()->grab().toImage().pixelColor(on_left_side), board);
    }
};

QTEST_MAIN(TestEditingTools)
#include "test_editing_tools.moc"
