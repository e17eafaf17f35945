// Mouse and keyboard input of the level view in editor mode, sent as real Qt events to an
// offscreen view on the default 25×14 level at cell size 60.
#include "app/paint_tools.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/spawner_pattern_dialog.h"
#include "model/cell_types.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using cell_types::CellType;
namespace lw = level_widget;

Q_DECLARE_METATYPE(cell_types::CellType)

namespace {

using T = CellType;

constexpr int CS = 60;
constexpr QPoint DEFAULT_EXIT(10, 10);
constexpr QPoint DEFAULT_SPAWNER(14, 10);

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// A pixel well inside a board cell.
QPoint pixel_of(int x, int y) { return QPoint(x * CS + 17, y * CS + 23); }

// Every cell of both layers, to tell whether an event changed the board.
QList<CellType> board_of(const lw::Level &level) {
    QList<CellType> cells;
    for (int x = 0; x < lw::get_grid_width(level); ++x)
        for (int y = 0; y < lw::get_grid_height(level); ++y)
            cells << level.grid[x][y] << level.overlay_grid[x][y];
    return cells;
}

// Answers the next modal dialog from inside its event loop, so no test waits for a click.
class ModalAnswer : public QObject {
public:
    explicit ModalAnswer(std::function<void(QDialog *)> answer) : _answer(std::move(answer)) {
        connect(&_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            _timer.stop();
            seen = true;
            _answer(dialog);
        });
        _timer.start(10);
    }
    bool seen = false;

private:
    std::function<void(QDialog *)> _answer;
    QTimer _timer;
};

void press_button(QDialog *dialog, QDialogButtonBox::StandardButton which) {
    dialog->findChild<QDialogButtonBox *>()->button(which)->click();
}

// Counts the paint events that reach a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A parent that records the keys its child passed on.
class KeyRecorder : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

} // namespace

class TestLevelInput : public QObject {
    Q_OBJECT

    test_support::IsolatedSettings _settings;
    std::unique_ptr<test_kit::Board> _board;
    PaintCounter _painted;
    int _modified = 0; // changes the document reported

    lw::LevelDocument &_doc() { return *_board->document; }
    lw::LevelWidget *_view() { return _board->view; }
    lw::Brush *_brush() { return _board->tool->brush(); }
    QList<CellType> _board_cells() { return board_of(_doc().level()); }
    QList<QPoint> _cells_of(CellType kind) { return test_kit::cells_holding(_doc().level(), kind); }

    void _press(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(_view(), button, Qt::NoModifier, pos);
    }
    void _move(QPoint pos) { QTest::mouseMove(_view(), pos); }
    void _release(QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(_view(), button, Qt::NoModifier, pos);
    }

private Q_SLOTS:
    void initTestCase() {
        QCOMPARE(_settings.get_cell_size(), CS);
        test_support::load_images();
    }

    void init() {
        _board = std::make_unique<test_kit::Board>();
        _brush()->set_item(T::ROCK);
        _modified = 0;
        connect(&_doc(), &lw::LevelDocument::changed, this, [this] { ++_modified; });
        _view()->installEventFilter(&_painted);
        _view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view()));
        QCOMPARE(_view()->size(), QSize(1500, 841));
    }

    void cleanup() {
        // Leave no button held for the next test.
        for (const Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (QTestPrivate::qtestMouseButtons & b)
                QTest::mouseRelease(_view(), b, Qt::NoModifier, QPoint(1, 1));
        _board.reset();
    }

    void palette_press_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("button");
        QTest::addColumn<CellType>("chosen"); // ROCK, the item before, when nothing is chosen

        const int L = Qt::LeftButton, R = Qt::RightButton;
        // clang-format off
        QTest::newRow("(130,901) entry 2") << QPoint(130, 901) << L << T::SPAWNER_DOWN;
        QTest::newRow("(130,961) entry 27") << QPoint(130, 961) << L << T::ORANGE_NO_TRAP;
        QTest::newRow("(0,960) still row 0") << QPoint(0, 960) << L << T::SPAWNER_UP;
        QTest::newRow("(840,1083) entry 89") << QPoint(840, 1083) << L << T::BACKGROUND_ERASER;
        QTest::newRow("(900,1084) entry 90") << QPoint(900, 1084) << L << T::ROCK;
        QTest::newRow("right button chooses") << QPoint(130, 961) << R << T::ORANGE_NO_TRAP;
        QTest::newRow("gap row 841") << QPoint(130, 841) << L << T::ROCK;
        QTest::newRow("gap row 870") << QPoint(130, 870) << L << T::ROCK;
        QTest::newRow("gap row 900") << QPoint(130, 900) << L << T::ROCK;
        QTest::newRow("gap row, right button") << QPoint(130, 900) << R << T::ROCK;
        // clang-format on
    }

    // A press below the board chooses a palette entry or nothing, and never edits.
    void palette_press() {
        QFETCH(QPoint, pos);
        QFETCH(int, button);
        QFETCH(CellType, chosen);
        const QList<CellType> before = _board_cells();
        // The palette widget lies right below the board and its last grid line: the same point
        // in its own pixels.
        const QPoint on_palette = pos - QPoint(0, 14 * CS + 1);
        QTest::mousePress(_board->palette, Qt::MouseButton(button), Qt::NoModifier, on_palette);
        QCOMPARE(name(_brush()->item()), name(chosen));
        QCOMPARE(_board_cells(), before);
        QCOMPARE(_modified, 0);
        QVERIFY(!_doc().step_open());
        QCOMPARE(name(_board->tool->paint_tool().stroke_item()), name(T::INVALID));
        QTest::mouseRelease(_board->palette, Qt::MouseButton(button), Qt::NoModifier, on_palette);
        // Below the board the view itself chooses nothing and paints nothing.
        _press(pos, Qt::MouseButton(button));
        QCOMPARE(name(_brush()->item()), name(chosen));
        QCOMPARE(_board_cells(), before);
        QVERIFY(!_doc().step_open());
        _release(pos, Qt::MouseButton(button));
    }

    void board_press_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("button");
        QTest::addColumn<CellType>("content"); // of the cell before the press
        QTest::addColumn<CellType>("ground");
        QTest::addColumn<CellType>("item");
        QTest::addColumn<QPoint>("cell");
        QTest::addColumn<CellType>("content_after");
        QTest::addColumn<bool>("placing"); // the press starts a drag and reports a change

        const int L = Qt::LeftButton, R = Qt::RightButton;
        // clang-format off
        QTest::newRow("pixel row 840 is the last row") << QPoint(130, 840) << L << T::EMPTY
            << T::EMPTY << T::ROCK << QPoint(2, 13) << T::ROCK << true;
        QTest::newRow("pixel row 839") << QPoint(179, 839) << L << T::EMPTY
            << T::EMPTY << T::WATER << QPoint(2, 13) << T::WATER << true;
        QTest::newRow("right click on rock places") << pixel_of(4, 2) << R << T::ROCK
            << T::EMPTY << T::LEAF << QPoint(4, 2) << T::LEAF << true;
        QTest::newRow("arrow refused on grass") << pixel_of(3, 3) << L << T::EMPTY
            << T::GRASS << T::GREEN_ARROW_UP << QPoint(3, 3) << T::EMPTY << true;
        QTest::newRow("big spider last column") << pixel_of(24, 5) << L << T::EMPTY
            << T::EMPTY << T::SPIDER_LEFT << QPoint(24, 5) << T::EMPTY << false;
        QTest::newRow("big spider last row") << pixel_of(5, 13) << L << T::EMPTY
            << T::EMPTY << T::SPIDER_LEFT << QPoint(5, 13) << T::EMPTY << false;
        QTest::newRow("big spider last corner, right button") << pixel_of(24, 13) << R << T::EMPTY
            << T::EMPTY << T::SPIDER_LEFT << QPoint(24, 13) << T::EMPTY << false;
        QTest::newRow("big spider one cell in") << pixel_of(23, 12) << L << T::EMPTY
            << T::EMPTY << T::SPIDER_LEFT << QPoint(23, 12) << T::SPIDER_LEFT << true;
        // clang-format on
    }

    void board_press() {
        QFETCH(QPoint, pos);
        QFETCH(int, button);
        QFETCH(CellType, content);
        QFETCH(CellType, ground);
        QFETCH(CellType, item);
        QFETCH(QPoint, cell);
        QFETCH(CellType, content_after);
        QFETCH(bool, placing);

        test_kit::set_up_level(_doc(), [&](lw::Level &level) {
            level.grid[cell.x()][cell.y()] = content;
            level.overlay_grid[cell.x()][cell.y()] = ground;
        });
        _brush()->set_item(item);
        _modified = 0;
        QList<CellType> expected = _board_cells();
        expected[2 * (cell.x() * _doc().height() + cell.y())] = content_after;

        _press(pos, Qt::MouseButton(button));
        QCOMPARE(_board_cells(), expected);
        QCOMPARE(_modified, placing ? 1 : 0);
        QCOMPARE(_doc().step_open(), placing);
        QCOMPARE(name(_board->tool->paint_tool().stroke_item()), name(placing ? item : T::INVALID));
        QCOMPARE(_board->tool->paint_tool().stroke_cell(), placing ? cell : QPoint(-1, -1));
        _release(pos, Qt::MouseButton(button));
        QVERIFY(!_doc().step_open());
    }

    // The first move paints the whole line after the pressed cell; a move inside the same cell
    // does nothing; the release ends the drag but keeps its item.
    void rock_drag_paints_the_line() {
        _press(pixel_of(0, 0));
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{0, 0}}));
        _move(pixel_of(3, 1));
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
        QCOMPARE(_modified, 2);
        QCOMPARE(_board->tool->paint_tool().stroke_cell(), QPoint(3, 1));
        _move(QPoint(3 * CS + 59, CS + 59));
        QCOMPARE(_modified, 2);
        QCOMPARE(name(_board->tool->paint_tool().stroke_item()), name(T::ROCK));
        _release(pixel_of(3, 1));
        QVERIFY(!_doc().step_open());
        QCOMPARE(_board->tool->paint_tool().stroke_cell(), QPoint(-1, -1));
        QCOMPARE(name(_brush()->item()), name(T::ROCK));

        // A move after the release, even with a button held, paints nothing.
        QMouseEvent late(QEvent::MouseMove, QPointF(pixel_of(6, 4)),
                         QPointF(_view()->mapToGlobal(pixel_of(6, 4))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(_view(), &late);
        QCOMPARE(_cells_of(T::ROCK).size(), 4);
        QCOMPARE(_modified, 2);
    }

    // A pointer below the board, over the palette, paints down to the last row.
    void drag_below_the_board_clamps_to_the_last_row() {
        _press(pixel_of(2, 9));
        _move(QPoint(2 * CS + 5, 1000));
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{2, 9}, {2, 10}, {2, 11}, {2, 12}, {2, 13}}));
        QCOMPARE(name(_brush()->item()), name(T::ROCK));
        _release(QPoint(2 * CS + 5, 1000));
    }

    // The item is read at each move, so a letter key pressed during a drag changes the rest.
    void letter_during_drag_changes_the_rest() {
        _press(pixel_of(0, 5));
        _move(pixel_of(2, 5));
        QTest::keyClick(_view(), Qt::Key_W);
        _move(pixel_of(4, 5));
        QCOMPARE(name(_board->tool->paint_tool().stroke_item()), name(T::ROCK));
        _release(pixel_of(4, 5));
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{0, 5}, {1, 5}, {2, 5}}));
        QCOMPARE(_cells_of(T::WATER), (QList<QPoint>{{3, 5}, {4, 5}}));
    }

    void one_per_press_data() {
        QTest::addColumn<CellType>("item");
        QTest::newRow("spawner") << T::SPAWNER_DOWN;
        QTest::newRow("big spider") << T::SPIDER_UP;
    }

    // Spawners and big spiders are placed once per press, at the pressed cell.
    void one_per_press() {
        QFETCH(CellType, item);
        _brush()->set_item(item);
        _press(pixel_of(2, 2));
        _move(pixel_of(6, 2));
        _move(pixel_of(6, 7));
        QCOMPARE(name(_board->tool->paint_tool().stroke_item()), name(item));
        _release(pixel_of(6, 7));
        QCOMPARE(_cells_of(item), (QList<QPoint>{{2, 2}}));
        QCOMPARE(_modified, 1);
    }

    void one_per_press_chosen_during_drag_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<CellType>("item");
        QTest::newRow("spawner") << int(Qt::Key_S) << T::SPAWNER_UP;
        QTest::newRow("big spider") << int(Qt::Key_Z) << T::SPIDER_UP;
    }

    // A spawner or a big spider chosen during a drag of another item paints nothing while it is
    // the item, in the last column neither; once another item is chosen the drag paints again.
    void one_per_press_chosen_during_drag() {
        QFETCH(int, key);
        QFETCH(CellType, item);
        _press(pixel_of(0, 5));
        QTest::keyClick(_view(), Qt::Key(key));
        _move(pixel_of(3, 5));
        _move(pixel_of(24, 5));
        QCOMPARE(_cells_of(item), QList<QPoint>());
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{0, 5}}));
        QTest::keyClick(_view(), Qt::Key_R);
        _move(pixel_of(24, 7));
        _release(pixel_of(24, 7));
        QCOMPARE(_cells_of(T::ROCK), (QList<QPoint>{{0, 5}, {24, 6}, {24, 7}}));
        QCOMPARE(_cells_of(item), QList<QPoint>());
    }

    void keys_choose_items_data() {
        QTest::addColumn<CellType>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<CellType>("chosen");

        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        // clang-format off
        QTest::newRow("Tab wraps to the first") << T::BACKGROUND_ERASER << int(Qt::Key_Tab) << none
            << T::SPAWNER_UP;
        QTest::newRow("Tab on ROCK") << T::ROCK << int(Qt::Key_Tab) << none << T::EXIT;
        QTest::newRow("Tab outside the palette") << T::EMPTY << int(Qt::Key_Tab) << none
            << T::SPAWNER_RIGHT;
        QTest::newRow("Space wraps to the last") << T::SPAWNER_UP << int(Qt::Key_Space) << none
            << T::BACKGROUND_ERASER;
        QTest::newRow("Space on ROCK") << T::ROCK << int(Qt::Key_Space) << none << T::SPAWNER_LEFT;
        QTest::newRow("Space outside the palette") << T::EMPTY << int(Qt::Key_Space) << none
            << T::BACKGROUND_ERASER;
        QTest::newRow("h") << T::ROCK << int(Qt::Key_H) << none << T::EXIT;
        QTest::newRow("H") << T::ROCK << int(Qt::Key_H) << shift << T::EXIT;
        // Alt, Ctrl and Meta make a letter a command's key: it chooses nothing.
        QTest::newRow("Ctrl+H") << T::ROCK << int(Qt::Key_H) << ctrl << T::ROCK;
        QTest::newRow("Alt+K") << T::ROCK << int(Qt::Key_K) << int(Qt::AltModifier) << T::ROCK;
        QTest::newRow("Meta+W") << T::ROCK << int(Qt::Key_W) << int(Qt::MetaModifier) << T::ROCK;
        QTest::newRow("Ctrl+Shift+S") << T::ROCK << int(Qt::Key_S) << (ctrl | shift) << T::ROCK;
        QTest::newRow("Alt+Tab") << T::ROCK << int(Qt::Key_Tab) << int(Qt::AltModifier) << T::ROCK;
        const std::pair<Qt::Key, CellType> letters[] = {
            {Qt::Key_S, T::SPAWNER_UP}, {Qt::Key_R, T::ROCK}, {Qt::Key_P, T::RED_PAINTER},
            {Qt::Key_T, T::RED_TRAP}, {Qt::Key_K, T::WHITE_ARROW_UP},
            {Qt::Key_V, T::WHITE_ARROW_DOWN}, {Qt::Key_Y, T::WHITE_ARROW_RIGHT},
            {Qt::Key_F, T::WHITE_ARROW_LEFT}, {Qt::Key_Z, T::SPIDER_UP},
            {Qt::Key_B, T::BABY_SPIDER_UP}, {Qt::Key_E, T::LEFT_SPIDER_UP}, {Qt::Key_W, T::WATER},
            {Qt::Key_L, T::LEAF}, {Qt::Key_U, T::TUNNEL}, {Qt::Key_G, T::GEM},
            {Qt::Key_C, T::CRATER}, {Qt::Key_N, T::SAND}, {Qt::Key_M, T::MUD},
            {Qt::Key_O, T::SOAP}, {Qt::Key_A, T::GRASS}, {Qt::Key_X, T::RIGHT_SPIDER_UP},
        };
        // clang-format on
        for (const auto &[key, item] : letters)
            QTest::newRow(QKeySequence(key).toString().toLatin1())
                << T::BACKGROUND_ERASER << int(key) << none << item;
    }

    // Choosing an item by key repaints but is no edit.
    void keys_choose_items() {
        QFETCH(CellType, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(CellType, chosen);
        _brush()->set_item(start);
        const QList<CellType> before = _board_cells();
        QTest::keyClick(_view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(name(_brush()->item()), name(chosen));
        QCOMPARE(_board_cells(), before);
        QCOMPARE(_modified, 0);
    }

    void other_keys_pass_through_data() {
        QTest::addColumn<int>("key");
        for (const Qt::Key key : {Qt::Key_D, Qt::Key_I, Qt::Key_J, Qt::Key_Q, Qt::Key_1})
            QTest::newRow(QKeySequence(key).toString().toLatin1()) << int(key);
    }

    // Keys without an item reach the parent widget and choose nothing.
    void other_keys_pass_through() {
        QFETCH(int, key);
        KeyRecorder parent;
        lw::LevelDocument document;
        lw::LevelWidget view(&document, &parent);
        const dialogs::Prompts prompts;
        lw::Brush *brush = (new editor::BoardTool(&view, &document, prompts, &view))->brush();
        brush->set_item(T::ROCK);
        QTest::keyClick(&view, Qt::Key(key));
        QCOMPARE(parent.keys, QList<int>{key});
        QCOMPARE(name(brush->item()), name(T::ROCK));
    }

    // In a window with another focusable widget, Tab still reaches the view and steps the
    // palette instead of moving the focus.
    void tab_reaches_the_view_in_a_window() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *line = new QLineEdit(&window);
        lw::LevelDocument document;
        auto *view = new lw::LevelWidget(&document, &window);
        const dialogs::Prompts prompts;
        lw::Brush *brush = (new editor::BoardTool(view, &document, prompts, view))->brush();
        brush->set_item(T::ROCK);
        layout->addWidget(line);
        layout->addWidget(view);
        test_kit::keyboard_on_board(window, view);
        if (QTest::currentTestFailed())
            return;

        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QCOMPARE(name(brush->item()), name(T::EXIT));
        QVERIFY(view->hasFocus());
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QCOMPARE(name(brush->item()), name(T::RED_EXIT));
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QCOMPARE(name(brush->item()), name(T::EXIT));
        QVERIFY(view->hasFocus());
        QCOMPARE(line->text(), QString());
        QCOMPARE(_modified, 0);
    }

    void exit_dialog_on_right_click_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("limit");
        QTest::newRow("5, OK") << "5" << true << 5;
        QTest::newRow("spaces and sign, OK") << " +30 " << true << 30;
        QTest::newRow("letters, OK") << "abc" << true << 12;
        QTest::newRow("5, Cancel") << "5" << false << 12;
    }

    // A right-click on an exit opens its limit dialog; the view repaints the label afterwards
    // when the limit changed (it repaints only what changed). An OK that changed the limit is
    // one edit and leaves the level unsaved; an OK that changed nothing, and Cancel, are no edit.
    void exit_dialog_on_right_click() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, limit);
        // A second exit after the clicked one in scan order keeps its own limit.
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            level.grid[2][12] = T::BLUE_EXIT;
            lw::set_grid_exit_limit(level, 2, 12, 4);
        });
        QCOMPARE(_doc().level().exit_limit[1], 4);
        _modified = 0;
        QCoreApplication::processEvents();

        QString title, start_text;
        QPoint cell;
        QWidget *parent = nullptr;
        bool is_exit_dialog = false;
        int paints_at_close = -1;
        ModalAnswer answer([&](QDialog *dialog) {
            // The view loses the focus to the dialog and repaints for that while it is open;
            // what counts is a paint after the dialog has gone.
            QCoreApplication::processEvents();
            paints_at_close = _painted.paints;
            auto *exit_dialog = qobject_cast<dialogs::ExitCountDialog *>(dialog);
            is_exit_dialog = exit_dialog != nullptr;
            title = dialog->windowTitle();
            parent = dialog->parentWidget();
            if (exit_dialog) {
                cell = exit_dialog->cell();
                start_text = command_tests::only<QLineEdit>(*exit_dialog)->text();
                command_tests::only<QLineEdit>(*exit_dialog)->setText(text);
            }
            press_button(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        const QList<CellType> before = _board_cells();
        _press(pixel_of(DEFAULT_EXIT.x(), DEFAULT_EXIT.y()), Qt::RightButton);

        QVERIFY(answer.seen);
        QVERIFY(is_exit_dialog);
        QCOMPARE(title, QStringLiteral("Exit Count"));
        QCOMPARE(parent, _view());
        QCOMPARE(cell, DEFAULT_EXIT);
        QCOMPARE(start_text, QStringLiteral("12"));
        QCOMPARE(_doc().level().grid_exit_limit[DEFAULT_EXIT.x()][DEFAULT_EXIT.y()], limit);
        QCOMPARE(_doc().level().exit_limit[0], limit);
        QCOMPARE(_doc().level().exit_limit[1], 4);
        QCOMPARE(_board_cells(), before);
        const bool changed = limit != 12;
        QCOMPARE(_modified, changed ? 1 : 0);
        QCOMPARE(_doc().is_saved(), !changed);
        QCOMPARE(_doc().undo_text(), changed ? QStringLiteral("Exit Limit") : QString());
        QVERIFY(!_doc().step_open());
        if (changed)
            QTRY_VERIFY(_painted.paints > paints_at_close);
        _release(pixel_of(DEFAULT_EXIT.x(), DEFAULT_EXIT.y()), Qt::RightButton);
    }

    // A right-click on a spawner opens the spawner-pattern dialog with the view as parent.
    void spawner_dialog_on_right_click() {
        QString title;
        QWidget *parent = nullptr;
        bool is_spawner_dialog = false;
        ModalAnswer answer([&](QDialog *dialog) {
            is_spawner_dialog = qobject_cast<dialogs::SpawnerPatternDialog *>(dialog) != nullptr;
            title = dialog->windowTitle();
            parent = dialog->parentWidget();
            press_button(dialog, QDialogButtonBox::Cancel);
        });
        const QList<CellType> before = _board_cells();
        _press(pixel_of(DEFAULT_SPAWNER.x(), DEFAULT_SPAWNER.y()), Qt::RightButton);
        QVERIFY(answer.seen);
        QVERIFY(is_spawner_dialog);
        QCOMPARE(title, QStringLiteral("Spawner Patterns"));
        QCOMPARE(parent, _view());
        QCOMPARE(_board_cells(), before);
        QCOMPARE(_modified, 0);
        QVERIFY(!_doc().step_open());
        _release(pixel_of(DEFAULT_SPAWNER.x(), DEFAULT_SPAWNER.y()), Qt::RightButton);
    }

    // The left button on an exit places over it like anywhere else.
    void left_click_on_exit_places() {
        _press(pixel_of(DEFAULT_EXIT.x(), DEFAULT_EXIT.y()));
        _release(pixel_of(DEFAULT_EXIT.x(), DEFAULT_EXIT.y()));
        QCOMPARE(name(_doc().level().grid[DEFAULT_EXIT.x()][DEFAULT_EXIT.y()]), name(T::ROCK));
        QCOMPARE(_doc().level().grid_exit_limit[DEFAULT_EXIT.x()][DEFAULT_EXIT.y()], 0);
        QCOMPARE(_modified, 1);
    }
};

QTEST_MAIN(TestLevelInput)
#include "test_level_input.moc"
