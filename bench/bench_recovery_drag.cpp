// Recovery-copy benchmark: a drag over the whole 28×16 board (one move per cell, row after row)
// through the main window's view, with recovery copies on against off, alternating round by
// round in the same run. Each drag is timed whole, once with a repaint of the view after every
// move and once without (the model, the document and the recovery bookkeeping alone). The copy
// itself falls due only after the drag; its cost on the GUI thread (writing the level text) is
// timed separately.
//
// Run: QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$(mktemp -d) ./bench_recovery_drag [rounds]
#include "app/document_guard.h"
#include "app/main_window.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include "bench/thread_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

struct Samples {
    std::vector<qint64> wall, cpu;
    void add(qint64 wall_ns, qint64 cpu_ns) {
        wall.push_back(wall_ns);
        if (cpu_ns >= 0)
            cpu.push_back(cpu_ns);
    }
};

double median_ms(std::vector<qint64> ns) {
    if (ns.empty())
        return 0;
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

class Drag {
public:
    explicit Drag(lw::LevelWidget *view)
        : _view(view), _image(view->size(), QImage::Format_ARGB32_Premultiplied),
          _painter(&_image) {}

    // One stroke over every cell of the board; gives nothing, adds one sample.
    void over_board(int w, int h, bool with_paint, Samples &out) {
        QElapsedTimer wall;
        wall.start();
        const qint64 cpu0 = thread_cpu_ns();
        _send(QEvent::MouseButtonPress, 0, 0, Qt::LeftButton);
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w; ++i) {
                const int x = y % 2 == 0 ? i : w - 1 - i;
                if (x == 0 && y == 0)
                    continue;
                _send(QEvent::MouseMove, x, y, Qt::NoButton);
                if (with_paint)
                    _view->paint(_painter);
            }
        _send(QEvent::MouseButtonRelease, (h - 1) % 2 == 0 ? w - 1 : 0, h - 1, Qt::LeftButton);
        const qint64 cpu1 = thread_cpu_ns();
        out.add(wall.nsecsElapsed(), cpu0 >= 0 ? cpu1 - cpu0 : -1);
    }

private:
    void _send(QEvent::Type type, int x, int y, Qt::MouseButton button) {
        const int cs = _view->cell_size();
        const QPointF pos(x * cs + cs / 2, y * cs + cs / 2);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, pos, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(_view, &event);
    }

    lw::LevelWidget *_view;
    QImage _image;
    QPainter _painter;
};

void report(const char *what, const Samples &on, const Samples &off) {
    std::printf("%-34s wall median on %8.3f off %8.3f ms  ratio %5.3f\n", what, median_ms(on.wall),
                median_ms(off.wall), median_ms(on.wall) / median_ms(off.wall));
    if (!on.cpu.empty() && !off.cpu.empty())
        std::printf("%-34s  cpu median on %8.3f off %8.3f ms  ratio %5.3f\n", "", median_ms(on.cpu),
                    median_ms(off.cpu), median_ms(on.cpu) / median_ms(off.cpu));
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir settings_dir;
    prefs::Settings settings(settings_dir.filePath(QStringLiteral("settings.ini")));
    lw::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));

    const dialogs::Prompts prompts;
    editor::MainWindow window(settings, prompts);
    lw::LevelDocument *document = window.document();
    document->edit(QStringLiteral("Board Size"),
                   [](lw::Level &level) { lw::resize_grid(level, lw::GridSize::MAX); });
    lw::LevelWidget *view = window.view();
    recovery::RecoveryStore &store =
        window.findChild<editor::DocumentGuard *>(QStringLiteral("document_guard"))->recovery();
    const int w = document->width(), h = document->height();

    Drag drag(view);
    Samples scratch;
    // Two items in turn, so that every drag changes every cell.
    const CellType items[] = {CellType::ROCK, CellType::WATER};
    int turn = 0;
    lw::Brush *brush = window.findChild<lw::Brush *>(QStringLiteral("brush"));
    auto next_item = [&] { brush->set_item(items[turn++ % 2]); };
    for (int i = 0; i < 4; ++i) {
        next_item();
        drag.over_board(w, h, true, scratch);
    }

    Samples paint_on, paint_off, bare_on, bare_off;
    for (int r = 0; r < rounds; ++r) {
        // The order alternates too, so neither side always runs first.
        for (const bool on :
             r % 2 == 0 ? std::vector<bool>{true, false} : std::vector<bool>{false, true}) {
            store.set_enabled(on);
            next_item();
            drag.over_board(w, h, true, on ? paint_on : paint_off);
            next_item();
            drag.over_board(w, h, false, on ? bare_on : bare_off);
        }
    }
    store.set_enabled(true);

    // What a copy costs the GUI thread when it falls due: the level text.
    Samples text;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        const QString level = lw::_encode_level(document->level());
        text.add(t.nsecsElapsed(), -1);
        if (level.isEmpty())
            return 2;
    }

    std::printf("bench_recovery_drag: %d×%d board, %d cells per drag, %d rounds, recovery "
                "delay %d ms, copies written to %s\n",
                w, h, w * h, rounds, store.delay(), qPrintable(store.folder()));
    report("whole-board drag + repaint per move", paint_on, paint_off);
    report("whole-board drag, no repaint", bare_on, bare_off);
    std::printf("%-34s median %.3f ms (on the GUI thread when a copy falls due)\n",
                "level text for a copy", median_ms(text.wall));
    return 0;
}
