// The level checks after an edit on a full 28 × 16 board, against a plain copy of the same
// level value, in processor time of this thread. Prints medians, the ratio and the share of a
// frame at 60 frames a second.
#include "bench/bench_kit.h"
#include "bench/thread_clock.h"
#include "model/level_checks.h"
#include "model/level_state.h"

#include <cstdio>
#include <functional>

namespace lw = level_widget;
using bench_kit::BATCHES;
using bench_kit::REPETITIONS;
using bench_kit::WARM_UP_BATCHES;
using cell_types::CellType;

namespace {

constexpr double FRAME_US = 1e6 / 60;

volatile size_t sink; // keeps the measured work from being optimised away

// The full level with spawner patterns that hold a stray letter now and then, so that the
// checks have something to say.
lw::Level full_level() {
    lw::Level level = bench_kit::full_level();
    for (int i = 0; i < lw::TABLE_SIZE; i += 7)
        level.spawn_pattern[i] = QStringLiteral("roygbpx");
    lw::update_exit_limits(level);
    return level;
}

double median_us(const std::function<void()> &call) {
    return bench_kit::median_us(call, thread_cpu_ns);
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
