// What the model benchmarks share: a full 28 × 16 level and the median time of a call over
// timed batches.
#pragma once

#include "model/level_state.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench_kit {

namespace lw = level_widget;
using cell_types::CellType;

constexpr int REPETITIONS = 200; // calls per timed batch
constexpr int WARM_UP_BATCHES = 5;
constexpr int BATCHES = 41;

// Every cell filled: rocks in clumps, items of every kind, ground under a quarter of them.
inline lw::Level full_level() {
    QRandomGenerator rng(2024);
    lw::Level level;
    lw::set_grid_size(level, lw::GridSize::MAX);
    lw::create_grid(level);
    std::vector<CellType> kinds;
    for (CellType t : cell_types::PLACEABLE_TYPES)
        if (!cell_types::is_ground_type(t) && t != CellType::ERASER &&
            t != CellType::FOREGROUND_ERASER && t != CellType::BACKGROUND_ERASER)
            kinds.push_back(t);
    const CellType ground[] = {CellType::SAND, CellType::MUD, CellType::GRASS};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 28; ++x) {
            level.grid[x][y] =
                (x / 4 + y / 3) % 3 == 0 ? CellType::ROCK : kinds[rng.bounded(int(kinds.size()))];
            if (rng.bounded(4) == 0)
                level.overlay_grid[x][y] = ground[rng.bounded(3)];
        }
    return level;
}

// Nanoseconds on the wall clock.
inline qint64 wall_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Median over the batches of the time of one call, in microseconds, on the given clock.
inline double median_us(const std::function<void()> &call, qint64 (*clock_ns)() = wall_ns) {
    std::vector<double> per_call;
    for (int batch = 0; batch < WARM_UP_BATCHES + BATCHES; ++batch) {
        const qint64 start = clock_ns();
        for (int i = 0; i < REPETITIONS; ++i)
            call();
        if (batch >= WARM_UP_BATCHES)
            per_call.push_back(double(clock_ns() - start) / 1000 / REPETITIONS);
    }
    std::nth_element(per_call.begin(), per_call.begin() + per_call.size() / 2, per_call.end());
    return per_call[per_call.size() / 2];
}

} // namespace bench_kit
