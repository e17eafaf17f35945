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

    lw::LevelDocument &doc() { return *_window->document(); }
    lw::LevelWidget *view() { return test_kit::view_of(*_window); }
    lw::Brush *brush() { return test_kit::brush_of(*_window); }
    editor::BoardTool &tools() { return *test_kit::tools_of(*_window); }
    QList<QPoint> cells_of(CellType kind) { return test_kit::cells_holding(doc().level(), kind); }

    void trigger(const QString &menu, const QString &entry) {
        QAction *action = command_tests::menu_action(*_window, menu, entry);
        QVERIFY2(action, qPrintable(entry));
        QVERIFY2(action->isEnabled(), qPrintable(entry));
        action->trigger();
    }

    void press(QPoint cell, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(view(), button, modifiers, pixel_of(cell));
    }
    void move(QPoint cell) { QTest::mouseMove(view(), pixel_of(cell)); }
    void release(QPoint cell, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(view(), button, Qt::NoModifier, pixel_of(cell));
    }
    void drag(QPoint from, QPoint to) {
        press(from);
        move(to);
        release(to);
    }
    // Selects the cells from one corner to the other with the Select tool.
    void select(QPoint from, QPoint to) {
        trigger("Tools", "Select");
        drag(from, to);
        QCOMPARE(tools().selection(), lw::cells_between(from, to));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view(), k, modifiers);
    }

    // The default level with an exit limit and a spawner pattern of its own.
    void set_up_own_limit_and_pattern() {
        test_kit::set_up_level(doc(), [](lw::Level &level) {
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
        brush()->set_item(T::ROCK);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        view()->setFocus();
    }

    void cleanup() {
        for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (QTestPrivate::qtestMouseButtons & b)
                QTest::mouseRelease(view(), b, Qt::NoModifier, QPoint(1, 1));
        _window.reset();
        _settings.reset();
    }

    // The tool bar above the board and the Tools menu hold the same five tools; the status
    // bar names the current one. Letters, Tab and Space still choose items.
    void tool_bar_menu_and_keys() {
        auto *bar = _window->findChild<QToolBar *>(QStringLiteral("tools"));
        QVERIFY(bar);
        QCOMPARE(_window->toolBarArea(bar), Qt::TopToolBarArea);
        QStringList names;
        for (QAction *action : bar->actions())
            names << action->text();
        QCOMPARE(names, (QStringList{"Paint", "Rectangle", "Fill", "Select", "Pick"}));
        QCOMPARE(test_kit::status_of(*_window)->tool_label()->text(),
                 QStringLiteral("Tool: Paint"));
        for (QAction *action : bar->actions()) {
            QCOMPARE(command_tests::menu_action(*_window, "Tools", action->text()), action);
            // No shortcut of a tool is a plain key.
            QVERIFY(action->shortcut()[0].keyboardModifiers() != Qt::NoModifier);
        }
        QTest::keyClick(_window.get(), Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(tools().kind(), Kind::SELECT);
        QCOMPARE(test_kit::status_of(*_window)->tool_label()->text(),
                 QStringLiteral("Tool: Select"));
        QVERIFY(bar->actions()[3]->isChecked());

        key(Qt::Key_H);
        QCOMPARE(name(brush()->item()), name(T::EXIT));
        key(Qt::Key_Tab);
        QCOMPARE(name(brush()->item()), name(T::RED_EXIT));
        key(Qt::Key_Space);
        key(Qt::Key_Space);
        QCOMPARE(name(brush()->item()), name(T::ROCK));
        QCOMPARE(tools().kind(), Kind::SELECT);
    }

    // A rectangle follows the pointer as a rubber band and fills on release as one step; Escape
    // during the drag drops it.
    void rectangle() {
        trigger("Tools", "Rectangle");
        press({1, 1});
        move({4, 3});
        QCOMPARE(tools().active().overlay_cells(), QRegion(QRect(1, 1, 4, 3)));
        QVERIFY(cells_of(T::ROCK).isEmpty()); // nothing placed while dragging
        release({4, 3});
        QCOMPARE(cells_of(T::ROCK).size(), 12);
        QCOMPARE(tools().active().overlay_cells(), QRegion());
        QCOMPARE(doc().undo_text(), QStringLiteral("Rectangle"));

        brush()->set_item(T::WATER);
        press({6, 6});
        move({8, 8});
        key(Qt::Key_Escape);
        release({8, 8});
        QVERIFY(cells_of(T::WATER).isEmpty());
        QCOMPARE(doc().undo_text(), QStringLiteral("Rectangle"));
        doc().undo();
        QVERIFY(cells_of(T::ROCK).isEmpty());

        // A spawner goes on the pressed cell only; its new pattern is the default one.
        brush()->set_item(T::SPAWNER_DOWN);
        drag({2, 2}, {5, 5});
        QCOMPARE(cells_of(T::SPAWNER_DOWN), (QList<QPoint>{{2, 2}}));
        QCOMPARE(doc().level().spawn_pattern[0], lw::DEFAULT_SPAWN_PATTERN);
    }

    // A click fills the area that shows the same; one step.
    void fill() {
        test_kit::set_up_level(doc(), [](lw::Level &level) {
            for (int x = 0; x < 25; ++x)
                level.grid[x][5] = T::ROCK;
        });
        trigger("Tools", "Fill");
        brush()->set_item(T::WATER);
        press({3, 2});
        release({3, 2});
        QCOMPARE(cells_of(T::WATER).size(), 25 * 5);
        QCOMPARE(doc().undo_text(), QStringLiteral("Fill"));
    }

    // Pick takes the content, else the ground; Alt with a click picks whatever the tool.
    void pick_and_alt_click() {
        test_kit::set_up_level(doc(), [](lw::Level &level) {
            level.overlay_grid[2][2] = T::MUD;
            level.overlay_grid[3][3] = T::GRASS;
            level.grid[3][3] = T::TUNNEL;
        });
        trigger("Tools", "Pick");
        press({2, 2});
        release({2, 2});
        QCOMPARE(name(brush()->item()), name(T::MUD));
        press({3, 3});
        release({3, 3});
        QCOMPARE(name(brush()->item()), name(T::TUNNEL));

        trigger("Tools", "Paint");
        const lw::Level before = doc().level();
        press(DEFAULT_SPAWNER, Qt::LeftButton, Qt::AltModifier);
        move({16, 10});
        release({16, 10});
        QCOMPARE(name(brush()->item()), name(T::SPAWNER_RIGHT));
        QVERIFY(doc().level() == before);
        QVERIFY(!doc().can_undo());
    }

    // Escape in the middle of a stroke takes it back.
    void escape_takes_a_stroke_back() {
        press({1, 1});
        move({5, 1});
        QCOMPARE(cells_of(T::ROCK).size(), 5);
        key(Qt::Key_Escape);
        QVERIFY(cells_of(T::ROCK).isEmpty());
        move({7, 1});
        release({7, 1});
        QVERIFY(cells_of(T::ROCK).isEmpty());
        QVERIFY(!doc().can_undo());
        QVERIFY(doc().is_saved());
    }

    // Dragging inside the selection moves its cells with the exit's limit and the spawner's
    // pattern; what they leave is empty; one step.
    void move_selection() {
        set_up_own_limit_and_pattern();
        select({9, 9}, {15, 11});
        drag({11, 10}, {11, 3}); // seven rows up
        QCOMPARE(cells_of(T::EXIT), (QList<QPoint>{{10, 3}}));
        QCOMPARE(cells_of(T::SPAWNER_RIGHT), (QList<QPoint>{{14, 3}}));
        QCOMPARE(doc().level().exit_limit[0], 5);
        QCOMPARE(doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(tools().selection(), QRect(9, 2, 7, 3));
        QCOMPARE(doc().undo_text(), QStringLiteral("Move"));
        doc().undo();
        QCOMPARE(cells_of(T::EXIT), (QList<QPoint>{DEFAULT_EXIT}));

        // A click outside clears the selection; Escape too.
        select({0, 0}, {2, 2});
        press({20, 12});
        release({20, 12});
        QCOMPARE(tools().selection(), QRect());
        select({0, 0}, {2, 2});
        key(Qt::Key_Escape);
        QCOMPARE(tools().selection(), QRect());
    }

    // Copy puts the private type and the block's level text on the clipboard; paste floats the
    // cells under the pointer until a click, through an undo in between, as one step.
    void copy_and_paste_through_the_clipboard() {
        set_up_own_limit_and_pattern();
        select({10, 10}, {14, 10});
        key(Qt::Key_C, Qt::ControlModifier);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(editor::SelectionCommands::CELLS_MIME_TYPE));
        const lw::CellBlock block = lw::copy_block(doc().level(), QRect(10, 10, 5, 1));
        QCOMPARE(data->text(), lw::block_text(block, doc().level()));
        QVERIFY(data->text().startsWith(QStringLiteral("E   S\n")));

        // A step to undo while the paste floats.
        trigger("Tools", "Paint");
        drag({0, 0}, {3, 0});
        move({2, 2});
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(tools().kind(), Kind::SELECT);
        QVERIFY(tools().select_tool().floating());
        move({3, 5});
        QCOMPARE(tools().select_tool().block_at(), QPoint(3, 5));
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(cells_of(T::ROCK).isEmpty());
        QVERIFY(tools().select_tool().floating());
        press({3, 5});
        release({3, 5});
        QCOMPARE(cells_of(T::EXIT), (QList<QPoint>{{3, 5}, DEFAULT_EXIT}));
        QCOMPARE(cells_of(T::SPAWNER_RIGHT), (QList<QPoint>{{7, 5}, DEFAULT_SPAWNER}));
        QCOMPARE(QList<int>(doc().level().exit_limit.begin(), doc().level().exit_limit.begin() + 2),
                 (QList<int>{5, 5}));
        QCOMPARE(doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(doc().undo_text(), QStringLiteral("Paste"));
        QCOMPARE(command_tests::menu_action(*_window, "Edit", "Undo Paste")->isEnabled(), true);
        doc().undo();
        QCOMPARE(cells_of(T::EXIT), (QList<QPoint>{DEFAULT_EXIT}));
        QVERIFY(cells_of(T::ROCK).isEmpty());
    }

    // Plain level text from elsewhere pastes as cells; Escape and a right-click drop a paste.
    void paste_plain_text_and_cancel() {
        QGuiApplication::clipboard()->setText(QStringLiteral("*u\n*\n"));
        move({1, 1});
        trigger("Edit", "Paste");
        key(Qt::Key_Escape);
        QVERIFY(!tools().select_tool().floating());
        trigger("Edit", "Paste");
        press({6, 6}, Qt::RightButton);
        release({6, 6}, Qt::RightButton);
        QVERIFY(!tools().select_tool().floating());
        QVERIFY(!doc().can_undo());
        trigger("Edit", "Paste");
        move({6, 6});
        press({6, 6});
        release({6, 6});
        QCOMPARE(cells_of(T::ROCK), (QList<QPoint>{{6, 6}, {6, 7}}));
        QCOMPARE(cells_of(T::SPAWNER_UP), (QList<QPoint>{{7, 6}}));

        // Nothing that reads as cells: a note, and nothing floats.
        QGuiApplication::clipboard()->setText(QString());
        trigger("Edit", "Paste");
        QVERIFY(!tools().select_tool().floating());
        QVERIFY(!_window->statusBar()->currentMessage().isEmpty());
    }

    // Cut empties the selection after copying it; Delete empties it.
    void cut_and_delete() {
        select({10, 10}, {11, 10});
        trigger("Edit", "Cut");
        QVERIFY(cells_of(T::EXIT).isEmpty());
        QCOMPARE(doc().undo_text(), QStringLiteral("Cut"));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("E \n")));
        select({14, 10}, {15, 10});
        key(Qt::Key_Delete);
        QVERIFY(cells_of(T::SPAWNER_RIGHT).isEmpty());
        QCOMPARE(doc().undo_text(), QStringLiteral("Delete"));
    }

    // Without a selection, mirror and rotate 180° act on the whole board and 90° turns are
    // disabled; with one, they turn it about its centre, unless it would leave the board.
    void mirror_and_rotate() {
        set_up_own_limit_and_pattern();
        QVERIFY(!command_tests::menu_action(*_window, "Edit", "Rotate 90° Clockwise")->isEnabled());
        trigger("Edit", "Mirror Horizontally");
        QCOMPARE(cells_of(T::EXIT), (QList<QPoint>{{14, 10}}));
        QCOMPARE(cells_of(T::SPAWNER_LEFT), (QList<QPoint>{{10, 10}}));
        QCOMPARE(doc().level().exit_limit[0], 5);
        QCOMPARE(doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(doc().undo_text(), QStringLiteral("Mirror Horizontally"));
        doc().undo();

        select({10, 8}, {14, 10}); // 5 × 3 around (12, 9)
        trigger("Edit", "Rotate 90° Clockwise");
        QCOMPARE(tools().selection(), QRect(11, 7, 3, 5));
        QCOMPARE(cells_of(T::EXIT), (QList<QPoint>{{11, 7}}));
        QCOMPARE(cells_of(T::SPAWNER_DOWN), (QList<QPoint>{{11, 11}}));
        QCOMPARE(doc().level().spawn_pattern[0], QStringLiteral("ggbb"));
        QCOMPARE(doc().undo_text(), QStringLiteral("Rotate 90° Clockwise"));
        trigger("Edit", "Rotate 90° Counter-clockwise");
        QCOMPARE(tools().selection(), QRect(10, 8, 5, 3));
        QCOMPARE(cells_of(T::EXIT), (QList<QPoint>{DEFAULT_EXIT}));

        // A wide selection at the bottom cannot stand up there.
        select({0, 12}, {9, 13});
        const lw::Level before = doc().level();
        trigger("Edit", "Rotate 90° Clockwise");
        QVERIFY(doc().level() == before);
        QVERIFY(!_window->statusBar()->currentMessage().isEmpty());
    }

    // A selection is outlined over the board; clearing it takes the outline away.
    void selection_is_outlined() {
        const QPoint on_left_side(2 * CS - 1, 3 * CS + 5);
        const QColor board = view()->grab().toImage().pixelColor(on_left_side);
        select({2, 2}, {4, 4});
        QCOMPARE(view()->grab().toImage().pixelColor(on_left_side), QColor(Qt::white));
        key(Qt::Key_Escape);
        QCOMPARE(view()->grab().toImage().pixelColor(on_left_side), board);
    }
};

QTEST_MAIN(TestEditingTools)
#include "test_editing_tools.moc"
