// The level checks after an edit on a full 28 × 16 board, against a plain copy of the same
// level value, in processor time of this thread. Prints medians, the ratio and the share of a
// frame at 60 frames a second.
#include "bench/thread_clock.h"
#include "model/level_checks.h"
#include "model/level_state.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

constexpr int REPETITIONS = 200; // calls per timed batch
constexpr int WARM_UP_BATCHES = 5;
constexpr int BATCHES = 41;
constexpr double FRAME_US = 1e6 / 60;

volatile size_t sink; // keeps the measured work from being optimised away

// Every cell filled with items of every kind, ground under a quarter of them; patterns with a
// stray letter now and then, so that the checks have something to say.
lw::Level full_level() {
    QRandomGenerator rng(2024);
    lw::Level level;
    level._grid_size = lw::GridSize::MAX;
    lw::create_grid(level);
    std::vector<CellType> kinds;
    for (CellType t : cell_types::PLACEABLE_TYPES)
        if (!cell_types::is_ground_type(t) && t != CellType::ERASER &&
            t != CellType::FOREGROUND_ERASER && t != CellType::BACKGROUND_ERASER)
            kinds.push_back(t);
    const CellType ground[] = {CellType::SAND, CellType::MUD, CellType::GRASS};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 28; ++x) {
            level.grid[x][y] = kinds[rng.bounded(int(kinds.size()))];
            if (rng.bounded(4) == 0)
                level.overlay_grid[x][y] = ground[rng.bounded(3)];
        }
    for (int i = 0; i < lw::TABLE_SIZE; i += 7)
        level.spawn_pattern[i] = QStringLiteral("roygbpx");
    lw::update_exit_limits(level);
    return level;
}

// Median over the batches of the processor time of one call, in microseconds.
double median_us(const std::function<void()> &call) {
    std::vector<double> per_call;
    for (int batch = 0; batch < WARM_UP_BATCHES + BATCHES; ++batch) {
        const qint64 start = thread_cpu_ns();
        for (int i = 0; i < REPETITIONS; ++i)
            call();
        if (batch >= WARM_UP_BATCHES)
            per_call.push_back(double(thread_cpu_ns() - start) / 1000 / REPETITIONS);
    }
    std::nth_element(per_call.begin(), per_call.begin() + per_call.size() / 2, per_call.end());
    return per_call[per_call.size() / 2];
}

} // namespace

int main() {
    lw::Level level = full_level();
    const lw::ItemCounts counts = lw::count_items(level);
    int edit = 0;
    // An edit: one cell changes between two kinds each call, as a drag does.
    const auto change_a_cell = [&] {
        ++edit;
        level.grid[edit % 28][edit / 28 % 16] = edit % 2 ? CellType::ROCK : CellType::RED_EXIT;
    };

    const double baseline = median_us([&] {
        change_a_cell();
        const lw::Level copy = level;
        sink = copy.grid.size();
    });
    const double checks = median_us([&] {
        change_a_cell();
        sink = lw::check_level(level).size();
    });

    std::printf("level: 28 x 16, %d spawners, %d exits, %zu problems\n", counts.spawners,
                counts.exits, lw::check_level(level).size());
    std::printf("median of %d batches of %d calls, after %d warm-up batches (thread CPU time)\n",
                BATCHES, REPETITIONS, WARM_UP_BATCHES);
    std::printf("baseline (edit a cell, copy the level value): %8.2f us\n", baseline);
    std::printf("checks   (edit a cell, check_level):          %8.2f us  ratio %.2f, %.3f%% of a "
                "frame\n",
                checks, checks / baseline, 100 * checks / FRAME_US);
    return 0;
}
