// The cost of the undo history on a full 28 × 16 level, against a plain copy of the level value
// in the same run: pushing one stroke step, undoing and redoing a stroke over the whole board,
// the heap taken per step, and an undo with the repaint that follows it against a 60 Hz frame.
// Usage: bench_undo [rounds] (default 400).
#include "model/level_document.h"
#include "model/level_state.h"
#include "model/placement.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include "bench/thread_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;

volatile int sink; // keeps the measured work from being optimised away

// Every cell filled with items of all kinds, ground under a third, exits with limits.
lw::Level full_level() {
    lw::Level level;
    level._grid_size = lw::GridSize::MAX;
    lw::create_grid(level);
    const auto &palette = cell_types::PLACEABLE_TYPES;
    int n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 28; ++x, ++n) {
            CellType kind = palette[n % 77];
            if (cell_types::is_big_spider(kind))
                kind = CellType::GEM;
            level.grid[x][y] = kind;
            if (n % 3 == 0)
                level.overlay_grid[x][y] = n % 2 ? CellType::SAND : CellType::GRASS;
        }
    for (int i = 0; i < lw::TABLE_SIZE; ++i) {
        level.exit_limit[i] = 10 + i;
        level.spawn_pattern[i] = QStringLiteral("roygbp%1").arg(i);
    }
    lw::update_grid_exit_limits(level);
    return level;
}

// Median and 95th percentile of a run of samples, in milliseconds.
struct Stats {
    double median, p95;
};
Stats stats_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

// Processor time of this thread, in milliseconds: the figure to judge on a busy machine.
double thread_ms() { return thread_cpu_ns() / 1e6; }

std::vector<double> timed_cpu(int rounds, const std::function<void()> &work) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const double start = thread_ms();
        work();
        ms.push_back(thread_ms() - start);
    }
    return ms;
}

std::vector<double> timed(int rounds, const std::function<void()> &before,
                          const std::function<void()> &work) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

void report(const char *what, const std::vector<double> &samples, const Stats &baseline) {
    const Stats s = stats_of(samples);
    std::printf("%-46s median %8.4f ms  p95 %8.4f ms  ratio to copy %6.2f\n", what, s.median, s.p95,
                s.median / baseline.median);
}

// A stroke from the top-left cell along every row, back and forth: the whole board.
void full_board_stroke(lw::LevelDocument &document, CellType item) {
    document.begin_step(QStringLiteral("Paint"));
    document.apply([item](lw::Level &level) { lw::fill_with_item(level, item, 0, 0); });
    QPoint last(0, 0);
    const auto line_to = [&](int x, int y) {
        document.apply(
            [&](lw::Level &level) { lw::fill_line(level, item, last.x(), last.y(), x, y); });
        last = QPoint(x, y);
    };
    for (int y = 0; y < 16; ++y) {
        line_to(y % 2 ? 0 : 27, y);
        if (y + 1 < 16)
            line_to(y % 2 ? 0 : 27, y + 1);
    }
    document.commit_step();
}

size_t heap_in_use() { return mallinfo2().uordblks; }

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
    const lw::Level level = full_level();

    // Baseline: a plain copy of the level value.
    const std::vector<double> copy = timed(rounds, {}, [&] {
        lw::Level c = level;
        sink = c.max_red;
    });
    const Stats base = stats_of(copy);

    lw::LevelDocument document;
    document.replace(level, QString(), true);

    // One stroke step: a press on one cell and the release, pushed on the history.
    int k = 0;
    const std::vector<double> push = timed(rounds, {}, [&] {
        const int x = k % 28, y = (k / 28) % 16;
        document.begin_step(QStringLiteral("Paint"));
        document.apply([&](lw::Level &level) {
            lw::fill_with_item(level, k % 2 ? CellType::ROCK : CellType::WATER, x, y);
        });
        document.commit_step();
        ++k;
    });

    // Undo and redo of a stroke over the whole board (each timed on its own).
    document.replace(level, QString(), true);
    int item = 0;
    const std::vector<double> undo = timed(
        rounds, [&] { full_board_stroke(document, item++ % 2 ? CellType::ROCK : CellType::LEAF); },
        [&] { document.undo(); });
    const std::vector<double> redo = timed(
        rounds, [&] { document.undo(); }, [&] { document.redo(); });

    // Heap per step: many full-board steps pushed on a fresh document, no limit reached.
    const int steps = 200;
    size_t per_step = 0;
    {
        lw::LevelDocument fresh;
        fresh.replace(level, QString(), true);
        const size_t before = heap_in_use();
        for (int i = 0; i < steps; ++i)
            full_board_stroke(fresh, i % 2 ? CellType::ROCK : CellType::LEAF);
        per_step = (heap_in_use() - before) / steps;
    }

    // Undo and redo with the repaint that shows them, on the 28×16 board at cell size 60.
    lw::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));
    lw::LevelWidget view(&document);
    view._update_size();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Both paint the same two boards in turn, the stroke undone and redone: the baseline steps
    // through the history outside its time, the other inside it (with the view's refresh that
    // the step sets off). The two take turns at going first, so that each paints either board
    // equally often.
    bool undo_next = true;
    const auto step = [&] {
        if (undo_next)
            document.undo();
        else
            document.redo();
        undo_next = !undo_next;
    };
    std::vector<double> paint_only, undo_paint;
    const auto paint_alone = [&] {
        step();
        const std::vector<double> ms = timed_cpu(1, [&] { view.paint(painter); });
        paint_only.push_back(ms.front());
    };
    const auto undo_and_paint = [&] {
        const std::vector<double> ms = timed_cpu(1, [&] {
            step();
            view.paint(painter);
        });
        undo_paint.push_back(ms.front());
    };
    for (int r = 0; r < rounds / 4; ++r) {
        if (r % 2) {
            undo_and_paint();
            paint_alone();
        } else {
            paint_alone();
            undo_and_paint();
        }
    }
    painter.end();

    std::printf("bench_undo: 28x16 level, every cell filled, %d rounds, undo limit %d steps\n",
                rounds, lw::LevelDocument::UNDO_LIMIT);
    std::printf("%-46s median %8.4f ms  p95 %8.4f ms\n", "baseline: copy of the level value",
                base.median, base.p95);
    report("push one stroke step (press + release)", push, base);
    report("undo a full-board stroke", undo, base);
    report("redo a full-board stroke", redo, base);
    std::printf("heap per full-board step: %zu bytes (sizeof(Level) %zu); at the limit %.1f MB\n",
                per_step, sizeof(lw::Level),
                per_step * double(lw::LevelDocument::UNDO_LIMIT) / (1024.0 * 1024.0));
    const Stats paint = stats_of(paint_only), both = stats_of(undo_paint);
    std::printf("%-46s median %8.4f ms  p95 %8.4f ms processor\n", "repaint of the view alone",
                paint.median, paint.p95);
    std::printf("%-46s median %8.4f ms  p95 %8.4f ms processor, %.1f%% of a 60 Hz frame\n",
                "undo or redo + repaint", both.median, both.p95, 100.0 * both.median / FRAME_MS);
    std::printf("undo or redo + repaint against the repaint alone: ratio %.2f\n",
                both.median / paint.median);
    return both.median < FRAME_MS ? 0 : 1;
}
