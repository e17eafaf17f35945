// The level view repaints only what an edit changed, and what it paints that way is, pixel for
// pixel, what a fresh view paints whole. A seeded random run of presses, drags, right-clicks,
// palette clicks, keys, undo, redo and pointer moves goes to a shown view as real events; every
// few steps the view's own window contents (built up by its partial repaints) are compared with
// a second view, built afresh on the same level, painted whole. Run at device pixel ratio 1, and
// again with QT_SCALE_FACTOR=2 and 1.5.
#include "app/board_tool.h"
#include "app/tool.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/prompts.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/level_view.h"
#include "view/zoom.h"

#include <QBackingStore>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QWindow>
#include <QtTest>

#include <memory>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

// Records the region of every paint event that reaches a widget.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

QImage rgb(const QImage &image) {
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    out.setDevicePixelRatio(1);
    return out;
}

// The view's window contents as its repaints left them.
QImage window_contents(QWidget &view) {
    QBackingStore *store = view.backingStore();
    if (!store)
        return QImage();
    auto *image = dynamic_cast<QImage *>(store->paintDevice());
    return image ? rgb(*image) : QImage();
}

} // namespace

class TestRegionRepaint : public QObject {
    Q_OBJECT

    test_support::IsolatedSettings _settings;
    std::unique_ptr<test_kit::Board> _board;
    lw::LevelWidget *_view = nullptr;
    PaintRecorder _recorder;
    QRandomGenerator _dice;

    QPointF _centre_of(int x, int y) const {
        const int cs = _view->cell_size();
        return QPointF(x * cs + cs / 2 + 0.25, y * cs + cs / 2 + 0.25);
    }

    void _mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, pos, _view->mapToGlobal(pos), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(_view, &event);
    }

    void _key(int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(_view, &press);
    }

    // Lets the view carry out its pending repaints.
    void _settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QPoint _random_cell() {
        return QPoint(_dice.bounded(_board->document->width()),
                      _dice.bounded(_board->document->height()));
    }

    // One random step of what a user does.
    QString _step() {
        const int kind = _dice.bounded(100);
        const Qt::MouseButton button = _dice.bounded(5) == 0 ? Qt::RightButton : Qt::LeftButton;
        if (kind < 30) {
            const QPoint c = _random_cell();
            _mouse(QEvent::MouseButtonPress, _centre_of(c.x(), c.y()), button, button);
            _mouse(QEvent::MouseButtonRelease, _centre_of(c.x(), c.y()), button, Qt::NoButton);
            return QStringLiteral("press %1,%2").arg(c.x()).arg(c.y());
        }
        if (kind < 50) {
            QPoint c = _random_cell();
            _mouse(QEvent::MouseButtonPress, _centre_of(c.x(), c.y()), button, button);
            const int moves = 1 + _dice.bounded(6);
            for (int i = 0; i < moves; ++i) {
                c = _random_cell();
                _mouse(QEvent::MouseMove, _centre_of(c.x(), c.y()), Qt::NoButton, button);
                if (_dice.bounded(2))
                    _settle(); // a repaint in the middle of the stroke
            }
            _mouse(QEvent::MouseButtonRelease, _centre_of(c.x(), c.y()), button, Qt::NoButton);
            return QStringLiteral("drag of %1 moves").arg(moves);
        }
        if (kind < 65) {
            static const int keys[] = {Qt::Key_S,   Qt::Key_H,     Qt::Key_Z, Qt::Key_R, Qt::Key_N,
                                       Qt::Key_M,   Qt::Key_A,     Qt::Key_K, Qt::Key_B, Qt::Key_W,
                                       Qt::Key_Tab, Qt::Key_Space, Qt::Key_Q};
            const int code = keys[_dice.bounded(int(std::size(keys)))];
            _key(code);
            return QStringLiteral("key %1").arg(code);
        }
        if (kind < 72) {
            // The palette is a widget of its own: a click on it chooses the item.
            const int n = _dice.bounded(cell_types::PLACEABLE_COUNT);
            _board->tool->brush()->set_item(cell_types::PLACEABLE_TYPES[n]);
            return QStringLiteral("palette %1").arg(n);
        }
        if (kind < 80) {
            if (_dice.bounded(3) == 0) {
                _board->document->redo();
                return QStringLiteral("redo");
            }
            _board->document->undo();
            return QStringLiteral("undo");
        }
        if (kind < 92) {
            const QPoint c = _random_cell();
            _mouse(QEvent::MouseMove, _centre_of(c.x(), c.y()), Qt::NoButton, Qt::NoButton);
            return QStringLiteral("hover %1,%2").arg(c.x()).arg(c.y());
        }
        if (kind < 97)
            return _tool_step();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(_view, &leave);
        return QStringLiteral("leave");
    }

    // Another tool, or a command on the selection: the drags and presses that follow then
    // select, move, fill, pick or put down a floating paste.
    QString _tool_step() {
        editor::BoardTool &tools = *_board->tool;
        switch (_dice.bounded(7)) {
        case 0:
        case 1: {
            const int k = _dice.bounded(editor::BoardTool::KIND_COUNT);
            tools.set_kind(static_cast<editor::BoardTool::Kind>(k));
            return QStringLiteral("tool %1").arg(k);
        }
        case 2: {
            const QPoint a = _random_cell(), b = _random_cell();
            tools.set_selection(lw::cells_between(a, b));
            return QStringLiteral("selection %1,%2 %3,%4")
                .arg(a.x())
                .arg(a.y())
                .arg(b.x())
                .arg(b.y());
        }
        case 3:
            _board->commands->copy();
            _board->commands->paste();
            return QStringLiteral("copy and paste");
        case 4: {
            const auto turn = static_cast<lw::Turn>(_dice.bounded(5));
            _board->commands->turn(turn);
            return QStringLiteral("turn %1").arg(static_cast<int>(turn));
        }
        case 5: _board->commands->delete_selection(); return QStringLiteral("delete");
        default: _key(Qt::Key_Escape); return QStringLiteral("escape");
        }
    }

    // A view built afresh on the level, painted whole the way a window paints it.
    QImage _fresh_paint() {
        lw::LevelWidget fresh(_board->document.get(), nullptr, _settings.get_cell_size());
        fresh.set_brush(_board->tool->brush());
        fresh.set_cross_hairs(_view->cross_hairs());
        fresh.set_colour_letters(_view->colour_letters());
        return rgb(fresh.grab().toImage());
    }

private Q_SLOTS:
    void initTestCase() { test_support::load_images(); }

    void init() {
        _settings.set_cell_size(cell_types::DEFAULT_CELL_SIZE);
        _board = std::make_unique<test_kit::Board>();
        // A right-click on an exit sets a new limit, so limits change under their labels.
        _board->prompts.run_dialog = [this](QDialog &dialog) {
            if (auto *exit = dynamic_cast<dialogs::ExitCountDialog *>(&dialog)) {
                command_tests::only<QLineEdit>(*exit)->setText(
                    QString::number(_dice.bounded(-5, 250)));
                command_tests::press_ok(*exit);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        _view = _board->view;
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view));
        _settle();
        _view->installEventFilter(&_recorder);
    }

    void cleanup() {
        _board.reset();
        _view = nullptr;
    }

    void random_edits_match_a_whole_paint_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("cs");
        QTest::addColumn<bool>("colour_letters");
        QTest::newRow("seed 1 at 60") << 1u << 60 << false;
        QTest::newRow("seed 2 at 60") << 2u << 60 << false;
        QTest::newRow("seed 3 at 40") << 3u << 40 << false;
        QTest::newRow("seed 4 at 47") << 4u << 47 << false;
        QTest::newRow("seed 5 at 60, colour letters") << 5u << 60 << true;
        QTest::newRow("seed 6 at 47, colour letters") << 6u << 47 << true;
    }

    void random_edits_match_a_whole_paint() {
        QFETCH(quint32, seed);
        QFETCH(int, cs);
        QFETCH(bool, colour_letters);
        _view->set_colour_letters(colour_letters);
        _settings.set_cell_size(cs);
        _view->zoom()->set_cell_size(cs);
        _view->_update_size();
        _view->update();
        _settle();
        _dice.seed(seed);
        QStringList done;
        for (int i = 0; i < 70; ++i) {
            done << _step();
            _settle();
            if (i % 5 != 4 && i != 69)
                continue;
            // The hover outline, the selection and a floating paste are no part of the level:
            // take them away first, which must leave no trace of them either.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(_view, &leave);
            _board->tool->cancel();
            _board->tool->set_selection(QRect());
            _settle();
            const QImage shown = window_contents(*_view);
            QVERIFY(!shown.isNull());
            const QImage whole = _fresh_paint();
            QCOMPARE(shown.size(), whole.size());
            if (shown != whole) {
                shown.save(QDir::temp().filePath(QStringLiteral("region-shown.png")));
                whole.save(QDir::temp().filePath(QStringLiteral("region-whole.png")));
                QFAIL(qPrintable(QStringLiteral("differs after: ") +
                                 done.join(QStringLiteral("; "))));
            }
        }
    }

    // A placement repaints its cell and what covers it, not the view; a spawner placed before
    // others in scan order repaints the cells whose numbers moved on.
    void a_placement_repaints_only_what_changed() {
        const int cs = _view->cell_size();
        _board->tool->brush()->set_item(T::ROCK);
        _settle();
        _recorder.painted = QRegion();
        _mouse(QEvent::MouseButtonPress, _centre_of(3, 2), Qt::LeftButton, Qt::LeftButton);
        _mouse(QEvent::MouseButtonRelease, _centre_of(3, 2), Qt::LeftButton, Qt::NoButton);
        _settle();
        QVERIFY(_recorder.painted.boundingRect().contains(QRect(3 * cs, 2 * cs, cs, cs)));
        QVERIFY(QRect(2 * cs, cs, 3 * cs, 3 * cs).contains(_recorder.painted.boundingRect()));

        // The default level's spawner at column 14, row 10 becomes number 2.
        _board->tool->brush()->set_item(T::SPAWNER_DOWN);
        _settle();
        _recorder.painted = QRegion();
        _mouse(QEvent::MouseButtonPress, _centre_of(5, 4), Qt::LeftButton, Qt::LeftButton);
        _mouse(QEvent::MouseButtonRelease, _centre_of(5, 4), Qt::LeftButton, Qt::NoButton);
        _settle();
        QVERIFY(_recorder.painted.intersects(QRect(5 * cs, 4 * cs, cs, cs)));
        QVERIFY(_recorder.painted.intersects(QRect(14 * cs + cs / 2, 10 * cs + cs / 4, 2, 2)));
        QVERIFY(!_recorder.painted.intersects(QRect(10 * cs, 10 * cs, cs, cs))); // the exit

        // A placement that the rules refuse changes nothing and repaints nothing.
        _board->tool->brush()->set_item(T::WHITE_ARROW_UP);
        test_kit::set_up_level(*_board->document,
                               [](lw::Level &level) { level.overlay_grid[7][7] = T::GRASS; });
        _settle();
        _recorder.paints = 0;
        _mouse(QEvent::MouseButtonPress, _centre_of(7, 7), Qt::LeftButton, Qt::LeftButton);
        _mouse(QEvent::MouseButtonRelease, _centre_of(7, 7), Qt::LeftButton, Qt::NoButton);
        _settle();
        QCOMPARE(_recorder.paints, 0);
    }

    // A big spider covers 2 × 2 cells: removing it repaints all four.
    void a_big_spider_repaints_its_square() {
        const int cs = _view->cell_size();
        _board->tool->brush()->set_item(T::SPIDER_LEFT);
        _mouse(QEvent::MouseButtonPress, _centre_of(4, 4), Qt::LeftButton, Qt::LeftButton);
        _mouse(QEvent::MouseButtonRelease, _centre_of(4, 4), Qt::LeftButton, Qt::NoButton);
        _settle();
        _board->tool->brush()->set_item(T::ERASER);
        _settle();
        _recorder.painted = QRegion();
        _mouse(QEvent::MouseButtonPress, _centre_of(4, 4), Qt::LeftButton, Qt::LeftButton);
        _mouse(QEvent::MouseButtonRelease, _centre_of(4, 4), Qt::LeftButton, Qt::NoButton);
        _settle();
        QVERIFY(_recorder.painted.boundingRect().contains(QRect(4 * cs, 4 * cs, 2 * cs, 2 * cs)));
    }
};

QTEST_MAIN(TestRegionRepaint)
#include "test_region_repaint.moc"
