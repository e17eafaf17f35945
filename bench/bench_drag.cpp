// Drag benchmark: exits dragged across the 28×16 board through the view's mouse handlers,
// each move timed together with a full repaint of the view, against the bare repaint of the
// same board in the same run. Dragging exits over exits re-packs the exit-limit table twice
// per cell. Each sample is taken both as wall time and as the CPU time of the GUI thread; on a
// busy machine the wall times carry the waits for a processor, the CPU times do not.
//
// Run: QT_QPA_PLATFORM=offscreen ./bench_drag [rounds]
#include "app/board_tool.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include "bench/thread_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;

struct Samples {
    std::vector<qint64> wall, cpu;
};

class Stopwatch {
public:
    Stopwatch() : _cpu0(thread_cpu_ns()) { _wall.start(); }
    void stop(Samples &into) const {
        into.wall.push_back(_wall.nsecsElapsed());
        if (_cpu0 >= 0)
            into.cpu.push_back(thread_cpu_ns() - _cpu0);
    }

private:
    QElapsedTimer _wall;
    qint64 _cpu0;
};

struct Stats {
    double median_ms = 0, p95_ms = 0, max_ms = 0;
    size_t n = 0;
};

Stats stats_of(std::vector<qint64> ns) {
    Stats s;
    if (ns.empty())
        return s;
    std::sort(ns.begin(), ns.end());
    s.n = ns.size();
    s.median_ms = ns[ns.size() / 2] / 1e6;
    s.p95_ms = ns[ns.size() * 95 / 100] / 1e6;
    s.max_ms = ns.back() / 1e6;
    return s;
}

class Bench {
public:
    // The new level on the 28×16 board, dragged with exits, through the view and the tool
    // that turns its input into document edits, as in the window.
    Bench() : _view(&_document) {
        lw::Level level;
        level._grid_size = lw::GridSize::MAX;
        lw::init_grid(level);
        _document.replace(std::move(level), QString(), true);
        _view._update_size();
        (new editor::BoardTool(&_view, &_document, _prompts, &_view))
            ->brush()
            ->set_item(CellType::EXIT);
        _image = QImage(_view.size(), QImage::Format_ARGB32_Premultiplied);
        _painter.begin(&_image);
    }

    const lw::LevelDocument &document() const { return _document; }

    void time_paint(Samples &out) {
        Stopwatch t;
        _view.paint(_painter);
        t.stop(out);
    }

    // One drag along the given cells: a press on the first, then one move per further cell.
    // Each move is timed with the repaint that follows it (or without, for the model alone).
    void drag(const std::vector<QPoint> &cells, bool with_paint, Samples &out) {
        _send(QEvent::MouseButtonPress, cells.front(), Qt::LeftButton);
        for (size_t i = 1; i < cells.size(); ++i) {
            Stopwatch t;
            _send(QEvent::MouseMove, cells[i], Qt::NoButton);
            if (with_paint)
                _view.paint(_painter);
            t.stop(out);
        }
        _send(QEvent::MouseButtonRelease, cells.back(), Qt::LeftButton);
    }

    int cell_size() const { return _view.cell_size(); }

private:
    void _send(QEvent::Type type, QPoint cell, Qt::MouseButton button) {
        const int cs = _view.cell_size();
        const QPointF pos(cell.x() * cs + cs / 2, cell.y() * cs + cs / 2);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, pos, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&_view, &event);
    }

    lw::LevelDocument _document;
    const dialogs::Prompts _prompts;
    lw::LevelWidget _view;
    QImage _image;
    QPainter _painter;
};

struct Case {
    const char *what;
    Samples samples;
};

void report(const Case &c, const Samples &baseline) {
    const Stats wall = stats_of(c.samples.wall), base_wall = stats_of(baseline.wall);
    std::printf("%-42s n %5zu  wall median %7.3f p95 %7.3f max %7.3f ms  ratio %5.2f\n", c.what,
                wall.n, wall.median_ms, wall.p95_ms, wall.max_ms,
                wall.median_ms / base_wall.median_ms);
    if (!c.samples.cpu.empty()) {
        const Stats cpu = stats_of(c.samples.cpu), base_cpu = stats_of(baseline.cpu);
        std::printf("%-42s          cpu median %7.3f p95 %7.3f max %7.3f ms  ratio %5.2f\n", "",
                    cpu.median_ms, cpu.p95_ms, cpu.max_ms, cpu.median_ms / base_cpu.median_ms);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    lw::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));
    Bench bench;
    const int w = bench.document().width(), h = bench.document().height();
    // The longest diagonal as the pointer crosses it (one move per column), a full row, and
    // each of them crossed in a single move.
    std::vector<QPoint> diagonal, row;
    for (int x = 0; x < w; ++x) {
        diagonal.emplace_back(x, x * (h - 1) / (w - 1));
        row.emplace_back(x, h / 2);
    }
    const std::vector<QPoint> row_flick = {QPoint(0, 3), QPoint(w - 1, 3)};
    const std::vector<QPoint> diagonal_flick = {QPoint(w - 1, 0), QPoint(0, h - 1)};

    // Lay the exits once, so that every timed drag lays exits over exits; then warm up.
    Samples scratch;
    const std::vector<QPoint> *paths[] = {&diagonal, &row, &row_flick, &diagonal_flick};
    for (const std::vector<QPoint> *path : paths)
        bench.drag(*path, true, scratch);
    for (int i = 0; i < 20; ++i)
        bench.time_paint(scratch);

    Samples paint;
    Case cases[] = {
        {"diagonal, one move per column + repaint", {}},
        {"row, one move per cell + repaint", {}},
        {"row in one move (27 cells) + repaint", {}},
        {"diagonal in one move (27 cells) + repaint", {}},
        {"row, one move per cell, no repaint", {}},
        {"row in one move (27 cells), no repaint", {}},
    };
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < w; ++i)
            bench.time_paint(paint);
        bench.drag(diagonal, true, cases[0].samples);
        bench.drag(row, true, cases[1].samples);
        bench.drag(row_flick, true, cases[2].samples);
        bench.drag(diagonal_flick, true, cases[3].samples);
        bench.drag(row, false, cases[4].samples);
        bench.drag(row_flick, false, cases[5].samples);
    }

    std::printf("bench_drag: %d×%d board, cell size %d, exits dragged over exits, %d rounds, "
                "%d exits on the board\n",
                w, h, bench.cell_size(), rounds, lw::count_items(bench.document().level()).exits);
    report({"repaint only (baseline)", paint}, paint);
    for (const Case &c : cases)
        report(c, paint);

    // Judged on the medians: single samples on a shared machine carry its scheduling (see the
    // baseline's own 95th percentile and maximum).
    double worst = 0;
    for (int i = 0; i < 4; ++i) {
        const auto &s = cases[i].samples;
        worst = std::max(worst, stats_of(s.cpu.empty() ? s.wall : s.cpu).median_ms);
    }
    std::printf("slowest drag case: median %.3f ms, %.1f%% of a 60 Hz frame (%.1f ms)\n", worst,
                100.0 * worst / FRAME_MS, FRAME_MS);
    return worst < FRAME_MS / 2 ? 0 : 1;
}
