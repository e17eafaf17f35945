// The window on a laptop screen of 1366 × 768: it never opens larger than the screen's available
// area and scrolls the view instead; zooming between its bounds, kept in the editor-size
// setting; the status bar's cell, item and board texts as the pointer moves.
#include "app/main_window.h"
#include "app/status_line.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/letter_keys.h"
#include "view/level_view.h"
#include "view/palette_painting.h"
#include "view/palette_widget.h"
#include "view/view_scroll_area.h"
#include "view/zoom.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

class TestWindowComfort : public QObject {
    Q_OBJECT

    // The prompts handed to the windows and dialogs under test.

    dialogs::Prompts _prompts;

    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    editor::MainWindow &_shown_window() {
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        _window->show();
        if (!QTest::qWaitForWindowExposed(_window.get()))
            qWarning("the window was not exposed");
        // A board too large for the screen opens fitted (fits_on_open); the other tests start
        // from the stored cell size, as after Actual Size.
        test_kit::view_of(*_window)->zoom()->set_cell_size(_settings->get_cell_size());
        return *_window;
    }

    QAction *_edit_action(const QString &text) {
        for (QAction *menu : _window->menuBar()->actions())
            if (menu->menu() && command_tests::shown(menu) == QLatin1String("Edit"))
                for (QAction *a : menu->menu()->actions())
                    if (command_tests::shown(a) == text)
                        return a;
        return nullptr;
    }

    void _move_to(QPoint pos) {
        lw::LevelWidget *view = test_kit::view_of(*_window);
        QMouseEvent event(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

private Q_SLOTS:
    void initTestCase() { test_support::load_images(); }

    void init() { _settings = std::make_unique<test_support::IsolatedSettings>(); }

    void cleanup() {
        _window.reset();
        _prompts = dialogs::Prompts();
        _settings.reset();
    }

    // Gives the window's document a new level on a board of the given size.
    void use_board(lw::GridSize size) {
        _window->document()->replace(test_kit::new_level(size), QString(), true);
    }

    void window_fits_the_screen_data() {
        QTest::addColumn<int>("cs");
        QTest::addColumn<int>("board");
        QTest::addColumn<bool>("scrolls_down");
        QTest::addColumn<bool>("scrolls_across");
        QTest::newRow("25x14 at 60") << 60 << int(lw::GridSize::MID) << true << true;
        QTest::newRow("28x16 at 40") << 40 << int(lw::GridSize::MAX) << true << false;
        QTest::newRow("17x9 at 40") << 40 << int(lw::GridSize::MIN) << false << false;
    }

    // Too tall or too wide for the screen, the window takes the available area and the view
    // scrolls; where the view fits, the window fits it exactly as before.
    void window_fits_the_screen() {
        QFETCH(int, cs);
        QFETCH(int, board);
        QFETCH(bool, scrolls_down);
        QFETCH(bool, scrolls_across);
        _settings->set_cell_size(cs);
        editor::MainWindow &w = _shown_window();
        use_board(static_cast<lw::GridSize>(board));
        const QRect available = w.screen()->availableGeometry();
        QCOMPARE(available.size(), QSize(1366, 768));
        QVERIFY2(w.frameGeometry().height() <= available.height(),
                 qPrintable(QString::number(w.frameGeometry().height())));
        QVERIFY2(w.frameGeometry().width() <= available.width(),
                 qPrintable(QStringLiteral("%1 wide, wanted %2, minimum %3")
                                .arg(w.frameGeometry().width())
                                .arg(w.sizeHint().width())
                                .arg(w.minimumSizeHint().width())));

        lw::ViewScrollArea *area = test_kit::view_area_of(w);
        QCOMPARE(area->widget(), test_kit::view_of(w));
        QCOMPARE(area->verticalScrollBar()->maximum() > 0, scrolls_down);
        QCOMPARE(area->horizontalScrollBar()->maximum() > 0, scrolls_across);
        const int bars = w.menuBar()->height() + w.statusBar()->height() +
                         w.findChild<QToolBar *>(QStringLiteral("tools"))->height();
        if (!scrolls_down && !scrolls_across) {
            QCOMPARE(area->size(), test_kit::view_of(w)->size());
            QCOMPARE(w.size(), test_kit::view_of(w)->size() +
                                   QSize(0, test_kit::palette_of(w)->height() + bars));
        } else {
            // The bottom rows can be scrolled into view.
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            const QPoint bottom = test_kit::view_of(w)->mapTo(
                area->viewport(), QPoint(0, test_kit::view_of(w)->height() - 1));
            QVERIFY(area->viewport()->rect().contains(bottom));
        }
    }

    void fits_on_open_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("default size") << 60 << true;
        QTest::newRow("zoomed in") << 90 << true;
        QTest::newRow("small enough") << 30 << false;
    }

    // A board larger than the screen at the stored cell size opens fitted to it, whole; the
    // stored size stays, Actual Size returns to it, and the status bar shows the size in use.
    void fits_on_open() {
        QFETCH(int, stored);
        QFETCH(bool, fitted);
        _settings->set_cell_size(stored);
        editor::MainWindow window(*_settings, _prompts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        lw::LevelWidget *view = test_kit::view_of(window);
        lw::ViewScrollArea *area = test_kit::view_area_of(window);
        const QRect available = window.screen()->availableGeometry();
        QVERIFY(window.frameGeometry().height() <= available.height());
        QVERIFY(window.frameGeometry().width() <= available.width());
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(view->cell_size() < stored, fitted);
        if (!fitted)
            QCOMPARE(view->cell_size(), stored);
        QCOMPARE(_settings->get_cell_size(), stored);
        const QString in_use = QStringLiteral("Cells: %1 px").arg(view->cell_size());
        QCOMPARE(test_kit::status_of(window)->cell_size_label()->text(), in_use);

        command_tests::trigger(window, QStringLiteral("zoom_reset"));
        QCOMPARE(view->cell_size(), fitted ? stored : 60);
        QCOMPARE(test_kit::status_of(window)->cell_size_label()->text(),
                 QStringLiteral("Cells: %1 px").arg(view->cell_size()));
        if (fitted)
            QVERIFY(area->verticalScrollBar()->maximum() > 0);
        // From then on the zoom is the user's, kept for the next start.
        command_tests::trigger(window, QStringLiteral("zoom_out"));
        QCOMPARE(_settings->get_cell_size(), view->cell_size());
    }

    void zoom_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("in from 60") << 60 << "Zoom In" << 70;
        QTest::newRow("out from 60") << 60 << "Zoom Out" << 50;
        QTest::newRow("in at the top") << 120 << "Zoom In" << 120;
        QTest::newRow("out at the bottom") << 20 << "Zoom Out" << 20;
        QTest::newRow("in from between") << 45 << "Zoom In" << 50;
        QTest::newRow("out from between") << 45 << "Zoom Out" << 40;
        QTest::newRow("reset") << 90 << "Actual Size" << 60;
        QTest::newRow("oversized stored, out") << 500 << "Zoom Out" << 110;
    }

    // The zoom commands step the cell size within 20 … 120, keep it in the editor-size
    // setting, resize the view and keep the small-size entry telling the other size.
    void zoom() {
        QFETCH(int, stored);
        QFETCH(QString, action);
        QFETCH(int, expected);
        _settings->set_cell_size(stored);
        editor::MainWindow &w = _shown_window();
        QAction *a = _edit_action(action);
        QVERIFY(a);
        a->trigger();
        QCOMPARE(_settings->get_cell_size(), expected);
        QCOMPARE(test_kit::view_of(w)->cell_size(), expected);
        QCOMPARE(test_kit::view_of(w)->width(), 25 * expected);
        QCOMPARE(test_kit::status_of(w)->cell_size_label()->text(),
                 QStringLiteral("Cells: %1 px").arg(expected));
        QCOMPARE(command_tests::shown(command_tests::action(w, QStringLiteral("toggle_size"))),
                 expected == 60 ? QStringLiteral("Use small grid size")
                                : QStringLiteral("Use default grid size"));
        // The small-size toggle still goes between its two sizes from any zoom.
        command_tests::action(w, QStringLiteral("toggle_size"))->trigger();
        QCOMPARE(_settings->get_cell_size(), expected == 60 ? 40 : 60);
    }

    // Ctrl and the wheel zoom one step per notch; the wheel alone does not zoom.
    void wheel_zoom() {
        editor::MainWindow &w = _shown_window();
        lw::LevelWidget *view = test_kit::view_of(w);
        const auto wheel = [view](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(30, 30);
            QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view, &event);
        };
        wheel(120, Qt::ControlModifier);
        QCOMPARE(_settings->get_cell_size(), 70);
        wheel(-240, Qt::ControlModifier);
        QCOMPARE(_settings->get_cell_size(), 50);
        wheel(60, Qt::ControlModifier); // half a notch: nothing yet
        QCOMPARE(_settings->get_cell_size(), 50);
        wheel(60, Qt::ControlModifier);
        QCOMPARE(_settings->get_cell_size(), 60);
        wheel(120, Qt::NoModifier);
        QCOMPARE(_settings->get_cell_size(), 60);
        for (int i = 0; i < 12; ++i)
            wheel(120, Qt::ControlModifier);
        QCOMPARE(_settings->get_cell_size(), lw::MAX_ZOOM_CELL_SIZE);
    }

    void palette_always_in_view_data() {
        QTest::addColumn<int>("cs");
        QTest::addColumn<int>("board");
        for (int cs : {60, 40})
            for (int board :
                 {int(lw::GridSize::MIN), int(lw::GridSize::MID), int(lw::GridSize::MAX)})
                QTest::addRow("%dx at %d", lw::grid_width_of(lw::GridSize(board)), cs)
                    << cs << board;
    }

    // Whatever the screen and the board, every palette entry lies inside the window: only the
    // board scrolls. A window narrower than the palette wraps it into more rows.
    void palette_always_in_view() {
        QFETCH(int, cs);
        QFETCH(int, board);
        _settings->set_cell_size(cs);
        editor::MainWindow &w = _shown_window();
        use_board(static_cast<lw::GridSize>(board));
        QVERIFY(w.frameGeometry().height() <= w.screen()->availableGeometry().height());
        const auto check_all_entries = [&] {
            lw::PaletteWidget *palette = test_kit::palette_of(w);
            QVERIFY(palette->isVisible());
            const QRect inside = w.centralWidget()->rect();
            for (int n = 0; n < cell_types::PLACEABLE_COUNT; ++n) {
                const int columns = palette->columns_for(palette->width());
                const QRect entry(n % columns * cs, cs - 1 + n / columns * (cs + 1), cs, cs);
                const QRect in_window(palette->mapTo(w.centralWidget(), entry.topLeft()),
                                      entry.size());
                QVERIFY2(inside.contains(in_window),
                         qPrintable(QStringLiteral("entry %1 at %2,%3 in %4×%5")
                                        .arg(n)
                                        .arg(in_window.x())
                                        .arg(in_window.y())
                                        .arg(inside.width())
                                        .arg(inside.height())));
                QCOMPARE(palette->item_at(entry.center()), cell_types::PLACEABLE_TYPES[n]);
            }
        };
        check_all_entries();
        // The user makes the window narrower than the palette: it wraps, and still shows every
        // entry.
        w.resize(12 * cs + cs / 2, w.height());
        QTRY_COMPARE(test_kit::palette_of(w)->width(), w.centralWidget()->width());
        QVERIFY(test_kit::palette_of(w)->columns_for(test_kit::palette_of(w)->width()) <
                w.document()->width());
        QTRY_VERIFY(w.centralWidget()->height() >= test_kit::palette_of(w)->height());
        check_all_entries();
    }

    // Where everything fits, board, empty row and palette lie where they lay when they were one
    // widget: the window shows exactly the picture of that widget.
    void layout_as_before_where_it_fits() {
        _settings->set_cell_size(40);
        editor::MainWindow &w = _shown_window();
        // The largest board that fits the screen at 40 pixels a cell.
        const bool large = w.screen()->availableGeometry().height() >= 1000;
        use_board(large ? lw::GridSize::MID : lw::GridSize::MIN);
        QTRY_COMPARE(test_kit::view_area_of(w)->verticalScrollBar()->maximum(), 0);
        QCOMPARE(test_kit::view_area_of(w)->horizontalScrollBar()->maximum(), 0);
        lw::LevelWidget *view = test_kit::view_of(w);
        test_kit::brush_of(w)->set_item(T::SPAWNER_UP); // its frame reaches up into the empty row
        const int cs = 40, columns = large ? 25 : 17, rows = large ? 14 : 9;
        // The one widget was the board, the empty row and the palette rows.
        const QSize before(columns * cs, (rows + (large ? 6 : 7)) * cs);
        QCOMPARE(w.centralWidget()->width(), before.width());
        QVERIFY(w.centralWidget()->height() >= before.height());

        QImage expected(before, QImage::Format_RGB32);
        expected.fill(w.palette().color(QPalette::Window));
        {
            QPainter painter(&expected);
            view->paint(painter);
            lw::paint_palette(painter, cs, columns, rows, test_kit::brush_of(w)->item(),
                              test_kit::view_of(w)->images());
        }
        const QImage shown = w.grab(QRect(w.centralWidget()->pos(), before))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), before);
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (shown.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at %2,%3")
                                                .arg(differing)
                                                .arg(first.x())
                                                .arg(first.y())));
    }

    // Zooming never resizes a window the user resized or maximised; one that fits itself
    // still follows the board.
    void zoom_keeps_a_size_the_user_gave() {
        editor::MainWindow &w = _shown_window();
        const QSize user(1100, 700);
        w.resize(user);
        QTRY_COMPARE(w.size(), user);
        _edit_action(QStringLiteral("Zoom Out"))->trigger();
        QCOMPARE(test_kit::view_of(w)->cell_size(), 50);
        QCOMPARE(w.size(), user);
        QCOMPARE(test_kit::view_of(w)->size(), QSize(25 * 50, 14 * 50 + 1));
        _edit_action(QStringLiteral("Actual Size"))->trigger();
        QCOMPARE(w.size(), user);
        use_board(lw::GridSize::MIN);
        QCOMPARE(w.size(), user);

        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
        const QSize maximised = w.size();
        _edit_action(QStringLiteral("Zoom In"))->trigger();
        QCOMPARE(w.size(), maximised);
    }

    // Fit to Window: the largest cell size at which board and palette fit the window as it is,
    // without scrolling; the window keeps its size.
    void fit_to_window() {
        editor::MainWindow &w = _shown_window();
        w.resize(1000, 700);
        QTRY_COMPARE(w.size(), QSize(1000, 700));
        _edit_action(QStringLiteral("Fit to Window"))->trigger();
        const int cs = test_kit::view_of(w)->cell_size();
        QCOMPARE(w.size(), QSize(1000, 700));
        QCOMPARE(_settings->get_cell_size(), cs);
        QVERIFY(cs >= lw::MIN_ZOOM_CELL_SIZE && cs < 60);
        QTRY_COMPARE(test_kit::view_area_of(w)->verticalScrollBar()->maximum(), 0);
        QTRY_COMPARE(test_kit::view_area_of(w)->horizontalScrollBar()->maximum(), 0);
        // One pixel more per cell would no longer fit.
        const QSize pane = w.centralWidget()->size();
        QVERIFY(25 * (cs + 1) > pane.width() ||
                14 * (cs + 1) + 1 + test_kit::palette_of(w)->height_for(pane.width(), cs + 1) >
                    pane.height());
    }

    // Ctrl and the wheel keep the cell under the pointer where it was on the screen.
    void wheel_zoom_keeps_the_cell_under_the_pointer() {
        editor::MainWindow &w = _shown_window();
        w.resize(900, 650);
        QTRY_COMPARE(w.size(), QSize(900, 650));
        lw::ViewScrollArea *area = test_kit::view_area_of(w);
        lw::LevelWidget *view = test_kit::view_of(w);
        area->horizontalScrollBar()->setValue(300);
        area->verticalScrollBar()->setValue(120);
        const QPoint in_viewport(250, 130);
        const auto cell_under = [&] {
            const QPoint p = view->mapFrom(area->viewport(), in_viewport);
            return QPointF(double(p.x()) / view->cell_size(), double(p.y()) / view->cell_size());
        };
        const QPointF before = cell_under();
        const QPointF at = view->mapFrom(area->viewport(), in_viewport);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
        QCOMPARE(view->cell_size(), 70);
        const QPointF after = cell_under();
        QVERIFY2(qAbs(after.x() - before.x()) < 0.05 && qAbs(after.y() - before.y()) < 0.05,
                 qPrintable(QStringLiteral("%1,%2 became %3,%4")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(after.x())
                                .arg(after.y())));
        QCOMPARE(w.size(), QSize(900, 650));
    }

    // The status bar names the cell under the pointer, what it holds, the current item and the
    // board; leaving the board clears the cell part.
    void status_bar_texts() {
        _settings->set_cell_size(40);
        editor::MainWindow &w = _shown_window();
        use_board(lw::GridSize::MIN);
        test_kit::set_up_level(*w.document(), [](lw::Level &level) {
            level.grid[2][3] = T::ORANGE_ARROW_UP;
            level.grid[5][1] = T::ROCK;
            level.overlay_grid[5][1] = T::SAND;
            level.overlay_grid[0][0] = T::MUD;
        });
        QLabel *cell = test_kit::status_of(w)->cell_label();
        QLabel *current = test_kit::status_of(w)->current_label();
        QLabel *board = test_kit::status_of(w)->board_label();
        QCOMPARE(board->text(), QStringLiteral("Board: 17 × 9"));
        QCOMPARE(current->text(), QStringLiteral("Current: Spawner, up"));
        QCOMPARE(cell->text(), QString());

        const struct {
            QPoint pixel;
            const char *text;
        } cases[] = {
            {{2 * 40 + 5, 3 * 40 + 39}, "Column 3, row 4: Orange arrow, up"},
            {{5 * 40 + 20, 1 * 40}, "Column 6, row 2: Rock on sand"},
            {{0, 0}, "Column 1, row 1: Mud"},
            {{16 * 40 + 39, 8 * 40 + 39}, "Column 17, row 9: Empty"},
            {{8 * 40, 4 * 40}, "Column 9, row 5: Ant hill"},
        };
        for (const auto &c : cases) {
            _move_to(c.pixel);
            QCOMPARE(cell->text(), QString::fromUtf8(c.text));
        }
        // Below the board: over the gap and the palette the cell part is empty.
        _move_to(QPoint(30, 9 * 40 + 10));
        QCOMPARE(cell->text(), QString());
        _move_to(QPoint(12 * 40 + 5, 4 * 40 + 5));
        QCOMPARE(cell->text(), QStringLiteral("Column 13, row 5: Empty"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(test_kit::view_of(w), &leave);
        QCOMPARE(cell->text(), QString());

        // A letter key and a placement under the pointer show at once.
        _move_to(QPoint(12 * 40 + 5, 4 * 40 + 5));
        QTest::keyClick(test_kit::view_of(w), Qt::Key_R);
        QCOMPARE(current->text(), QStringLiteral("Current: Rock"));
        QTest::mouseClick(test_kit::view_of(w), Qt::LeftButton, {},
                          QPoint(12 * 40 + 5, 4 * 40 + 5));
        QCOMPARE(cell->text(), QStringLiteral("Column 13, row 5: Rock"));
        QTest::keyClick(test_kit::view_of(w), Qt::Key_Tab);
        QCOMPARE(current->text(), QStringLiteral("Current: Ant hill"));
    }

    // The status bar names the level's file ("Untitled" without one) and marks unsaved
    // changes, through save, edit, undo and redo; it shows the cell size. The title stays.
    void status_bar_file_and_state() {
        QTemporaryDir dir;
        editor::MainWindow &w = _shown_window();
        QLabel *file = test_kit::status_of(w)->file_label();
        const QString title = w.windowTitle();
        QCOMPARE(file->text(), QStringLiteral("Untitled"));
        QCOMPARE(test_kit::status_of(w)->cell_size_label()->text(), QStringLiteral("Cells: 60 px"));
        QTest::mouseClick(test_kit::view_of(w), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(file->text(), QStringLiteral("Untitled ● unsaved"));
        command_tests::PromptRecorder prompts(_prompts);
        const QString path = dir.filePath(QStringLiteral("cave.txt"));
        prompts.save_paths.push_back(path);
        command_tests::trigger(w, QStringLiteral("save"));
        QCOMPARE(file->text(), QStringLiteral("cave.txt"));
        QCOMPARE(file->toolTip(), QDir::toNativeSeparators(path));
        QTest::mouseClick(test_kit::view_of(w), Qt::LeftButton, {}, QPoint(65, 5));
        QCOMPARE(file->text(), QStringLiteral("cave.txt ● unsaved"));
        w.document()->undo();
        QCOMPARE(file->text(), QStringLiteral("cave.txt"));
        w.document()->redo();
        QCOMPARE(file->text(), QStringLiteral("cave.txt ● unsaved"));
        QCOMPARE(w.windowTitle(), title);
    }

    // Palette entries tell their names in a tool tip; the hover outline covers what a click
    // would paint, and has a refused look where the item cannot go.
    void palette_names_and_hover_outline() {
        _settings->set_cell_size(40);
        editor::MainWindow &w = _shown_window();
        use_board(lw::GridSize::MIN);
        lw::LevelWidget *view = test_kit::view_of(w);
        lw::PaletteWidget *palette = test_kit::palette_of(w);
        const int key_y = 39; // below the empty row, which starts with the board's last line
        QCOMPARE(palette->item_at(QPoint(5, key_y + 5)), T::SPAWNER_UP);
        QCOMPARE(palette->item_at(QPoint(2 * 40 + 5, key_y + 41 + 5)), T::RED_TRAP);
        QCOMPARE(palette->item_at(QPoint(5, key_y - 5)), T::INVALID);
        // The tool tips name the item and its letter key, where it has one.
        const struct {
            QPoint at;
            const char *tip;
        } tips[] = {
            {{5, key_y + 5}, "Spawner, up (key S)"},
            {{45, key_y + 5}, "Spawner, right"},
            {{4 * 40 + 5, key_y + 5}, "Rock (key R)"},
        };
        for (const auto &t : tips) {
            QHelpEvent help(QEvent::ToolTip, t.at, palette->mapToGlobal(t.at));
            QCoreApplication::sendEvent(palette, &help);
            QTRY_COMPARE(QToolTip::text(), QString::fromUtf8(t.tip));
            QToolTip::hideText();
        }
        for (const lw::LetterKey &entry : lw::LETTER_KEYS)
            QVERIFY(lw::palette_tool_tip(entry.item)
                        .endsWith(QStringLiteral("(key %1)").arg(QChar(char(entry.key)))));

        test_kit::brush_of(w)->set_item(T::SPIDER_UP);
        // Last column: a big spider is refused, and the pointed cell alone has the refused look.
        _move_to(QPoint(16 * 40 + 5, 3 * 40 + 5));
        QCOMPARE(view->hover_cell(), QPoint(16, 3));
        QVERIFY(view->hover_refused());
        QImage image = view->grab().toImage();
        QCOMPARE(QColor(image.pixel(16 * 40 + 1, 3 * 40 + 1)), QColor(255, 80, 80));
        QCOMPARE(QColor(image.pixel(16 * 40 + 1, 4 * 40 + 5)), QColor(130, 103, 56));
        _move_to(QPoint(15 * 40 + 5, 3 * 40 + 5));
        const QImage outlined = view->grab().toImage();
        QCOMPARE(QColor(outlined.pixel(15 * 40 + 1, 3 * 40 + 1)), QColor(255, 255, 255));
        QCOMPARE(QColor(outlined.pixel(17 * 40 - 1, 5 * 40 - 1)), QColor(255, 255, 255));
        // Nothing but the outlined square differs from the board without the pointer.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(view, &leave);
        QCOMPARE(view->hover_cell(), QPoint(-1, -1));
        const QImage plain = view->grab().toImage();
        const QRect square(15 * 40, 3 * 40, 2 * 40 + 1, 2 * 40 + 1);
        int differing = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != outlined.pixel(x, y)) {
                    QVERIFY2(square.contains(x, y),
                             qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    ++differing;
                }
        QVERIFY(differing > 4 * 40);
    }

    // A preview never shows the outline: it does not follow the pointer.
    void preview_has_no_hover() {
        lw::LevelWidget preview(lw::GridSize::MAX);
        preview.set_preview_grids(lw::make_grid(28, 16), lw::make_grid(28, 16));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QVERIFY(!preview.hasMouseTracking());
        const QPoint at(45, 45);
        QMouseEvent move(QEvent::MouseMove, at, preview.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &move);
        QCOMPARE(preview.hover_cell(), QPoint(-1, -1));
    }
};

QTEST_MAIN(TestWindowComfort)
#include "test_window_comfort.moc"
