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
#include "view/level_view.h"
#include "view/view_scroll_area.h"
#include "view/zoom.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <memory>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

class TestWindowComfort : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    editor::MainWindow &shown_window() {
        _window = std::make_unique<editor::MainWindow>();
        _window->show();
        if (!QTest::qWaitForWindowExposed(_window.get()))
            qWarning("the window was not exposed");
        return *_window;
    }

    QAction *edit_action(const QString &text) {
        for (QAction *menu : _window->menuBar()->actions())
            if (menu->menu() && menu->text() == QLatin1String("Edit"))
                for (QAction *a : menu->menu()->actions())
                    if (a->text() == text)
                        return a;
        return nullptr;
    }

    void move_to(QPoint pos) {
        lw::LevelWidget *view = _window->_level_widget;
        QMouseEvent event(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

private Q_SLOTS:
    void initTestCase() { test_support::load_images(); }

    void init() { _settings = std::make_unique<test_support::IsolatedSettings>(); }

    void cleanup() {
        _window.reset();
        dialogs::reset_prompts();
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
        prefs::set_cell_size(cs);
        editor::MainWindow &w = shown_window();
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

        auto *area = qobject_cast<lw::ViewScrollArea *>(w.centralWidget());
        QVERIFY(area);
        QCOMPARE(area->widget(), w._level_widget);
        QCOMPARE(area->verticalScrollBar()->maximum() > 0, scrolls_down);
        QCOMPARE(area->horizontalScrollBar()->maximum() > 0, scrolls_across);
        const int bars = w.menuBar()->height() + w.statusBar()->height() +
                         w.findChild<QToolBar *>(QStringLiteral("tools"))->height();
        if (!scrolls_down && !scrolls_across) {
            QCOMPARE(area->size(), w._level_widget->size());
            QCOMPARE(w.size(), w._level_widget->size() + QSize(0, bars));
        } else {
            // The bottom rows and the palette can be scrolled into view.
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            const QPoint bottom =
                w._level_widget->mapTo(area->viewport(), QPoint(0, w._level_widget->height() - 1));
            QVERIFY(area->viewport()->rect().contains(bottom));
        }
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
        prefs::set_cell_size(stored);
        editor::MainWindow &w = shown_window();
        QAction *a = edit_action(action);
        QVERIFY(a);
        a->trigger();
        QCOMPARE(prefs::get_cell_size(), expected);
        QCOMPARE(w._level_widget->cell_size(), expected);
        QCOMPARE(w._level_widget->width(), 25 * expected);
        QCOMPARE(w._size_action->text(), expected == 60 ? QStringLiteral("Use small grid size")
                                                        : QStringLiteral("Use default grid size"));
        // The small-size toggle still goes between its two sizes from any zoom.
        w._size_action->trigger();
        QCOMPARE(prefs::get_cell_size(), expected == 60 ? 40 : 60);
    }

    // Ctrl and the wheel zoom one step per notch; the wheel alone does not zoom.
    void wheel_zoom() {
        editor::MainWindow &w = shown_window();
        lw::LevelWidget *view = w._level_widget;
        const auto wheel = [view](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(30, 30);
            QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view, &event);
        };
        wheel(120, Qt::ControlModifier);
        QCOMPARE(prefs::get_cell_size(), 70);
        wheel(-240, Qt::ControlModifier);
        QCOMPARE(prefs::get_cell_size(), 50);
        wheel(60, Qt::ControlModifier); // half a notch: nothing yet
        QCOMPARE(prefs::get_cell_size(), 50);
        wheel(60, Qt::ControlModifier);
        QCOMPARE(prefs::get_cell_size(), 60);
        wheel(120, Qt::NoModifier);
        QCOMPARE(prefs::get_cell_size(), 60);
        for (int i = 0; i < 12; ++i)
            wheel(120, Qt::ControlModifier);
        QCOMPARE(prefs::get_cell_size(), lw::MAX_ZOOM_CELL_SIZE);
    }

    // The status bar names the cell under the pointer, what it holds, the current item and the
    // board; leaving the board clears the cell part.
    void status_bar_texts() {
        prefs::set_cell_size(40);
        editor::MainWindow &w = shown_window();
        use_board(lw::GridSize::MIN);
        test_kit::set_up_level(*w.document(), [](lw::Level &level) {
            level.grid[2][3] = T::ORANGE_ARROW_UP;
            level.grid[5][1] = T::ROCK;
            level.overlay_grid[5][1] = T::SAND;
            level.overlay_grid[0][0] = T::MUD;
        });
        QLabel *cell = w._status->cell_label();
        QLabel *current = w._status->current_label();
        QLabel *board = w._status->board_label();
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
            move_to(c.pixel);
            QCOMPARE(cell->text(), QString::fromUtf8(c.text));
        }
        // Below the board: over the gap and the palette the cell part is empty.
        move_to(QPoint(30, 9 * 40 + 10));
        QCOMPARE(cell->text(), QString());
        move_to(QPoint(12 * 40 + 5, 4 * 40 + 5));
        QCOMPARE(cell->text(), QStringLiteral("Column 13, row 5: Empty"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w._level_widget, &leave);
        QCOMPARE(cell->text(), QString());

        // A letter key and a placement under the pointer show at once.
        move_to(QPoint(12 * 40 + 5, 4 * 40 + 5));
        QTest::keyClick(w._level_widget, Qt::Key_R);
        QCOMPARE(current->text(), QStringLiteral("Current: Rock"));
        QTest::mouseClick(w._level_widget, Qt::LeftButton, {}, QPoint(12 * 40 + 5, 4 * 40 + 5));
        QCOMPARE(cell->text(), QStringLiteral("Column 13, row 5: Rock"));
        QTest::keyClick(w._level_widget, Qt::Key_Tab);
        QCOMPARE(current->text(), QStringLiteral("Current: Ant hill"));
    }

    // Palette entries tell their names in a tool tip; a press on the hover cell shows the
    // outline only where a click would paint.
    void palette_names_and_hover_outline() {
        prefs::set_cell_size(40);
        editor::MainWindow &w = shown_window();
        use_board(lw::GridSize::MIN);
        lw::LevelWidget *view = w._level_widget;
        const int key_y = 9 * 40 + 40;
        QCOMPARE(view->palette_item_at(QPoint(5, key_y + 5)), T::SPAWNER_UP);
        QCOMPARE(view->palette_item_at(QPoint(2 * 40 + 5, key_y + 41 + 5)), T::RED_TRAP);
        QCOMPARE(view->palette_item_at(QPoint(5, key_y - 5)), T::INVALID);

        view->set_current_item(T::SPIDER_UP);
        move_to(QPoint(16 * 40 + 5, 3 * 40 + 5)); // last column: a big spider is refused
        QCOMPARE(view->hover_cell(), QPoint(16, 3));
        QImage image = view->grab().toImage();
        QCOMPARE(QColor(image.pixel(16 * 40 + 1, 3 * 40 + 1)), QColor(130, 103, 56));
        move_to(QPoint(15 * 40 + 5, 3 * 40 + 5));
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
