// The board by keyboard alone, on the shown window: the arrow keys move a visible cell cursor
// (repainting only around it) that the status bar follows; Enter paints as a click does, one undo
// step a press; Shift with the arrows or Enter spans a rectangle or a selection; Delete empties
// the cursor's cell or the selection; the Menu key and Shift+F10 open an exit's or a spawner's
// settings and elsewhere the board's context menu.
#include "app/main_window.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/spawner_pattern_dialog.h"
#include "tests/test_kit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>
#include <QUndoStack>

#include <memory>
#include <optional>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

constexpr QPoint DEFAULT_EXIT(10, 10);
constexpr QPoint DEFAULT_SPAWNER(14, 10);
// The cursor's outer line.
const QColor CURSOR_LIGHT(255, 190, 0);

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// The union of what the widget repainted since the last take().
class PaintRecorder : public QObject {
public:
    QRegion take() { return std::exchange(_painted, QRegion()); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            _painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion _painted;
};

} // namespace

class TestBoardCursor : public QObject {
    Q_OBJECT

    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    lw::LevelDocument &_doc() { return *_window->document(); }
    lw::LevelWidget *_view() { return test_kit::view_of(*_window); }
    editor::BoardTool &_tools() { return *test_kit::tools_of(*_window); }
    CellType _at(QPoint cell) { return _doc().level().grid[cell.x()][cell.y()]; }
    int _steps() { return _doc().undo_stack()->count(); }

    void _key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(_window->windowHandle(), key, modifiers);
    }
    // Brings the cursor to the cell by arrow keys alone, from wherever it is.
    void _cursor_to(QPoint cell) {
        _key(Qt::Key_Left); // the first arrow shows the cursor where it was
        for (int i = 0; i < cell_types::MAX_GRID_WIDTH; ++i)
            _key(Qt::Key_Left);
        for (int i = 0; i < cell_types::MAX_GRID_HEIGHT; ++i)
            _key(Qt::Key_Up);
        for (int i = 0; i < cell.x(); ++i)
            _key(Qt::Key_Right);
        for (int i = 0; i < cell.y(); ++i)
            _key(Qt::Key_Down);
        QCOMPARE(_view()->cursor_cell(), cell);
    }
    void _choose_tool(int number) { _key(Qt::Key(Qt::Key_0 + number), Qt::ControlModifier); }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        test_kit::keyboard_on_board(*_window, _view());
        test_kit::brush_of(*_window)->set_item(T::ROCK);
    }

    void cleanup() {
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        _window.reset();
        _settings.reset();
    }

    // The cursor shows at the first arrow, moves a cell a press, stays on the board, is drawn
    // in its own colours, repaints only around where it was and is, and the status bar names
    // its cell.
    void arrows_move_a_visible_cursor() {
        QVERIFY(!_view()->cursor_shown());
        _key(Qt::Key_Right);
        QVERIFY(_view()->cursor_shown());
        QCOMPARE(_view()->cursor_cell(), QPoint(0, 0));
        _cursor_to(QPoint(3, 2));
        QLabel *cell = test_kit::status_of(*_window)->cell_label();
        QCOMPARE(cell->text(), QStringLiteral("Column 4, row 3: Empty"));
        for (int i = 0; i < 5; ++i)
            _key(Qt::Key_Left);
        QCOMPARE(_view()->cursor_cell(), QPoint(0, 2));
        QCOMPARE(cell->text(), QStringLiteral("Column 1, row 3: Empty"));

        const int cs = _view()->cell_size();
        const QImage before = _view()->grab().toImage();
        QCOMPARE(before.pixelColor(1, 2 * cs + cs / 2), CURSOR_LIGHT);
        QVERIFY(before.pixelColor(cs + 1, 2 * cs + cs / 2) != CURSOR_LIGHT);

        PaintRecorder painted;
        _view()->installEventFilter(&painted);
        QCoreApplication::processEvents();
        painted.take();
        _key(Qt::Key_Right);
        QCoreApplication::processEvents();
        QVERIFY(!painted.take().isEmpty());
        _key(Qt::Key_Down);
        QCoreApplication::processEvents();
        const QRegion region = painted.take();
        // The two cursor cells and a few pixels around them, no more.
        const QRect around = QRect(cs, 2 * cs, cs + 1, 2 * cs + 1).adjusted(-3, -3, 3, 3);
        QVERIFY(!region.isEmpty());
        QVERIFY2(around.contains(region.boundingRect()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4")
                                .arg(region.boundingRect().x())
                                .arg(region.boundingRect().y())
                                .arg(region.boundingRect().width())
                                .arg(region.boundingRect().height())));
        const QImage after = _view()->grab().toImage();
        QCOMPARE(after.pixelColor(cs + 1, 3 * cs + cs / 2), CURSOR_LIGHT);
        QVERIFY(after.pixelColor(1, 2 * cs + cs / 2) != CURSOR_LIGHT);
        QCOMPARE(cell->text(), QStringLiteral("Column 2, row 4: Empty"));

        // The pointer moving over the board takes the status bar back; the cursor stays.
        const QPoint pointer(5 * cs + 3, 6 * cs + 3);
        QMouseEvent move(QEvent::MouseMove, pointer, _view()->mapToGlobal(pointer), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(_view(), &move);
        QCOMPARE(cell->text(), QStringLiteral("Column 6, row 7: Empty"));
        QCOMPARE(_view()->cursor_cell(), QPoint(1, 3));
    }

    // Enter paints the current item at the cursor, one undo step a press, under the placement
    // rules of a click: a big spider in the last column is refused.
    void enter_paints_like_a_click() {
        const int start = _steps();
        _cursor_to(QPoint(2, 3));
        _key(Qt::Key_Return);
        QCOMPARE(name(_at(QPoint(2, 3))), name(T::ROCK));
        QCOMPARE(_steps(), start + 1);
        QCOMPARE(_doc().undo_text(), QStringLiteral("Paint"));
        _key(Qt::Key_Right);
        _key(Qt::Key_W);
        _key(Qt::Key_Enter);
        QCOMPARE(name(_at(QPoint(3, 3))), name(T::WATER));
        QCOMPARE(_steps(), start + 2);
        _doc().undo();
        QCOMPARE(name(_at(QPoint(3, 3))), name(T::EMPTY));
        QCOMPARE(name(_at(QPoint(2, 3))), name(T::ROCK));

        test_kit::brush_of(*_window)->set_item(T::SPIDER_UP);
        QVERIFY(cell_types::is_big_spider(T::SPIDER_UP));
        _cursor_to(QPoint(_doc().width() - 1, 0));
        const int before = _steps();
        _key(Qt::Key_Return);
        QCOMPARE(_steps(), before);
        QCOMPARE(name(_at(QPoint(_doc().width() - 1, 0))), name(T::EMPTY));
    }

    // Rectangle: Shift+arrows span from the anchor, Enter fills, one step; Shift+Enter sets the
    // anchor, plain arrows then span, Shift+Enter fills; Escape drops a rectangle under way.
    void rectangle_by_the_cursor() {
        _choose_tool(2);
        QCOMPARE(_tools().kind(), editor::BoardTool::Kind::RECTANGLE);
        _key(Qt::Key_W);
        _cursor_to(QPoint(2, 2));
        const int start = _steps();
        _key(Qt::Key_Right, Qt::ShiftModifier);
        _key(Qt::Key_Right, Qt::ShiftModifier);
        _key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(_steps(), start);
        _key(Qt::Key_Return);
        QCOMPARE(_steps(), start + 1);
        QCOMPARE(_doc().undo_text(), QStringLiteral("Rectangle"));
        QCOMPARE(test_kit::cells_holding(_doc().level(), T::WATER),
                 (QList<QPoint>{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}}));

        _key(Qt::Key_M);
        _cursor_to(QPoint(6, 6));
        _key(Qt::Key_Return, Qt::ShiftModifier);
        _key(Qt::Key_Left);
        _key(Qt::Key_Down);
        _key(Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(_steps(), start + 2);
        for (const QPoint cell : {QPoint(5, 6), QPoint(6, 6), QPoint(5, 7), QPoint(6, 7)})
            QCOMPARE(name(_doc().level().overlay_grid[cell.x()][cell.y()]), name(T::MUD));

        _key(Qt::Key_Return, Qt::ShiftModifier);
        for (int i = 0; i < 3; ++i)
            _key(Qt::Key_Right, Qt::ShiftModifier);
        _key(Qt::Key_Escape);
        _key(Qt::Key_Return);
        // After Escape, Enter is a click again: one cell.
        QCOMPARE(_steps(), start + 3);
        QCOMPARE(name(_doc().level().overlay_grid[8][7]), name(T::MUD));
        QCOMPARE(name(_doc().level().overlay_grid[7][7]), name(T::EMPTY));
    }

    // Select: Shift+arrows select from the anchor, no edit; Delete empties the selection in one
    // step; Shift+Enter anchors, arrows extend, Enter ends; Escape clears.
    void selection_by_the_cursor() {
        test_kit::set_up_level(_doc(), [](lw::Level &level) {
            for (int x = 0; x < 6; ++x)
                for (int y = 0; y < 4; ++y)
                    level.grid[x][y] = T::ROCK;
        });
        _choose_tool(4);
        _cursor_to(QPoint(1, 1));
        _key(Qt::Key_Right, Qt::ShiftModifier);
        _key(Qt::Key_Right, Qt::ShiftModifier);
        _key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(_tools().selection(), QRect(1, 1, 3, 2));
        QCOMPARE(_steps(), 0);
        _key(Qt::Key_Delete);
        QCOMPARE(_steps(), 1);
        QCOMPARE(_doc().undo_text(), QStringLiteral("Delete"));
        QCOMPARE(test_kit::cells_holding(_doc().level(), T::ROCK).size(), 6 * 4 - 3 * 2);
        QCOMPARE(name(_at(QPoint(0, 1))), name(T::ROCK));
        QCOMPARE(name(_at(QPoint(2, 2))), name(T::EMPTY));

        _key(Qt::Key_Escape);
        QCOMPARE(_tools().selection(), QRect());
        _cursor_to(QPoint(4, 0));
        _key(Qt::Key_Enter, Qt::ShiftModifier);
        _key(Qt::Key_Up);
        _key(Qt::Key_Left);
        _key(Qt::Key_Down);
        _key(Qt::Key_Down);
        QCOMPARE(_tools().selection(), QRect(3, 0, 2, 3));
        _key(Qt::Key_Return);
        _key(Qt::Key_Right);
        QCOMPARE(_tools().selection(), QRect(3, 0, 2, 3));
        _key(Qt::Key_Escape);
        QCOMPARE(_tools().selection(), QRect());
        QCOMPARE(_steps(), 1);
    }

    // Without a selection Delete empties the cursor's cell, one step; it stays the selection's
    // command where there is one.
    void delete_empties_the_cursor_cell() {
        _cursor_to(QPoint(5, 5));
        _key(Qt::Key_Return);
        QCOMPARE(name(_at(QPoint(5, 5))), name(T::ROCK));
        const int start = _steps();
        _key(Qt::Key_Delete);
        QCOMPARE(name(_at(QPoint(5, 5))), name(T::EMPTY));
        QCOMPARE(_steps(), start + 1);
        QCOMPARE(_doc().undo_text(), QStringLiteral("Delete"));
        _doc().undo();
        QCOMPARE(name(_at(QPoint(5, 5))), name(T::ROCK));
    }

    void menu_key_opens_settings_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    // On an exit the key opens its exit count, on a spawner the spawner patterns (the dialogs
    // of a right-click, through the prompts); elsewhere the board's context menu.
    void menu_key_opens_settings() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        command_tests::PromptRecorder recorder(_prompts);
        QPoint exit_cell(-1, -1);
        bool spawner_dialog = false;
        recorder.answer_dialog = [&](QDialog &dialog) {
            if (auto *exit = qobject_cast<dialogs::ExitCountDialog *>(&dialog))
                exit_cell = exit->cell();
            spawner_dialog = qobject_cast<dialogs::SpawnerPatternDialog *>(&dialog) != nullptr;
            return int(QDialog::Rejected);
        };
        QCOMPARE(name(_at(DEFAULT_EXIT)), name(T::EXIT));
        QVERIFY(cell_types::is_spawner(_at(DEFAULT_SPAWNER)));
        _cursor_to(DEFAULT_EXIT);
        _key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(recorder.dialogs_run.size(), 1);
        QCOMPARE(exit_cell, DEFAULT_EXIT);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        _cursor_to(DEFAULT_SPAWNER);
        _key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(recorder.dialogs_run.size(), 2);
        QVERIFY(spawner_dialog);

        _cursor_to(QPoint(1, 1));
        _key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(recorder.dialogs_run.size(), 2);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QStringLiteral("board_menu"));
        QVERIFY(popup->actions().contains(command_tests::action(*_window, "paste")));
        QVERIFY(popup->actions().contains(command_tests::action(*_window, "rotate_180")));
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(_view()->hasFocus());
        QCOMPARE(_steps(), 0);
    }
};

QTEST_MAIN(TestBoardCursor)
#include "test_board_cursor.moc"
