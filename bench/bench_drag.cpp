// Drag benchmark: exits dragged across the 28×16 board through the view's mouse handlers,
// each move timed together with a full repaint of the view, against the bare repaint of the
// same board. Dragging exits over exits re-packs the exit-limit table twice per cell.
//
// Run: QT_QPA_PLATFORM=offscreen ./bench_drag [rounds]
#include "model/level_state.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;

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
    Bench() : _image(_view.size(), QImage::Format_ARGB32_Premultiplied), _painter(&_image) {}

    qint64 time_paint() {
        QElapsedTimer t;
        t.start();
        _view.paint(_painter);
        return t.nsecsElapsed();
    }

    // One drag along the given cells: a press on the first, then one move per further cell.
    // Each move is timed with the repaint that follows it (or without, for the model alone).
    void drag(const std::vector<QPoint> &cells, bool with_paint, std::vector<qint64> &out) {
        send(QEvent::MouseButtonPress, cells.front(), Qt::LeftButton);
        for (size_t i = 1; i < cells.size(); ++i) {
            QElapsedTimer t;
            t.start();
            send(QEvent::MouseMove, cells[i], Qt::NoButton);
            if (with_paint)
                _view.paint(_painter);
            out.push_back(t.nsecsElapsed());
        }
        send(QEvent::MouseButtonRelease, cells.back(), Qt::LeftButton);
    }

private:
    void send(QEvent::Type type, QPoint cell, Qt::MouseButton button) {
        const int cs = _view.cell_size();
        const QPointF pos(cell.x() * cs + cs / 2, cell.y() * cs + cs / 2);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, pos, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&_view, &event);
    }

    lw::LevelWidget _view;
    QImage _image;
    QPainter _painter;
};

void report(const char *what, const Stats &s, double baseline_ms) {
    std::printf("%-44s median %7.3f ms  p95 %7.3f ms  max %7.3f ms  n %5zu  ratio %5.2f\n", what,
                s.median_ms, s.p95_ms, s.max_ms, s.n, s.median_ms / baseline_ms);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    lw::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));
    lw::set_grid16();
    lw::init_grid();
    int modified = 0;
    lw::state.on_modified = [&modified] { ++modified; };
    lw::state.current_cell_type = CellType::EXIT;

    const int w = lw::get_grid_width(), h = lw::get_grid_height();
    // The longest diagonal as the pointer crosses it (one move per column), and a full row.
    std::vector<QPoint> diagonal, row, row_flick, diagonal_flick;
    for (int x = 0; x < w; ++x)
        diagonal.emplace_back(x, x * (h - 1) / (w - 1));
    for (int x = 0; x < w; ++x)
        row.emplace_back(x, h / 2);
    row_flick = {QPoint(0, 3), QPoint(w - 1, 3)};
    diagonal_flick = {QPoint(w - 1, 0), QPoint(0, h - 1)};

    Bench bench;
    // Fill the board's paths with exits once, so that every timed drag lays exits over exits.
    std::vector<qint64> scratch;
    for (const auto *path : {&diagonal, &row, &row_flick, &diagonal_flick})
        bench.drag(*path, true, scratch);
    for (int i = 0; i < 20; ++i)
        bench.time_paint();

    std::vector<qint64> paint, diag_ns, row_ns, row_flick_ns, diag_flick_ns, model_ns,
        flick_model_ns;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < w; ++i)
            paint.push_back(bench.time_paint());
        bench.drag(diagonal, true, diag_ns);
        bench.drag(row, true, row_ns);
        bench.drag(row_flick, true, row_flick_ns);
        bench.drag(diagonal_flick, true, diag_flick_ns);
        bench.drag(row, false, model_ns);
        bench.drag(row_flick, false, flick_model_ns);
    }

    std::printf("bench_drag: %d×%d board, cell size %d, exits dragged over exits, %d rounds\n", w,
                h, lw::LevelWidget().cell_size(), rounds);
    std::printf("exits on the board: %d\n", lw::get_exit_count());
    const Stats base = stats_of(paint);
    report("repaint only (baseline)", base, base.median_ms);
    report("diagonal, one move per column + repaint", stats_of(diag_ns), base.median_ms);
    report("row, one move per cell + repaint", stats_of(row_ns), base.median_ms);
    report("row in one move (27 cells) + repaint", stats_of(row_flick_ns), base.median_ms);
    report("diagonal in one move (27 cells) + repaint", stats_of(diag_flick_ns), base.median_ms);
    report("row, one move per cell, no repaint", stats_of(model_ns), base.median_ms);
    report("row in one move (27 cells), no repaint", stats_of(flick_model_ns), base.median_ms);

    // Single maxima include the machine's scheduling noise (see the baseline's own maximum);
    // the budget is judged on the medians and the 95th percentiles.
    double worst_median = 0, worst_p95 = 0;
    for (const auto *v : {&diag_ns, &row_ns, &row_flick_ns, &diag_flick_ns}) {
        const Stats s = stats_of(*v);
        worst_median = std::max(worst_median, s.median_ms);
        worst_p95 = std::max(worst_p95, s.p95_ms);
    }
    std::printf("slowest drag case: median %.3f ms (%.1f%% of a 60 Hz frame of %.1f ms), "
                "p95 %.3f ms (%.1f%%)\n",
                worst_median, 100.0 * worst_median / FRAME_MS, FRAME_MS, worst_p95,
                100.0 * worst_p95 / FRAME_MS);
    return worst_p95 < FRAME_MS ? 0 : 1;
}
