// The level writer and the level reader on a full 28 × 16 level of mixed items, against copying
// the same text into a QString one character at a time. Prints the median time of one call
// over many batches and the ratio to the baseline.
#include "model/level_state.h"
#include "model/level_text.h"

#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

constexpr int REPETITIONS = 200; // calls per timed batch
constexpr int WARM_UP_BATCHES = 5;
constexpr int BATCHES = 41;

volatile qsizetype sink; // keeps the measured work from being optimised away

lw::Level lvl;

// Every cell filled: rocks in clumps, items of every kind, ground under a quarter of them.
void make_full_level() {
    QRandomGenerator rng(2024);
    lw::set_grid_size(lvl, lw::GridSize::MAX);
    lw::create_grid(lvl);
    std::vector<CellType> kinds;
    for (CellType t : cell_types::PLACEABLE_TYPES)
        if (!cell_types::is_ground_type(t) && t != CellType::ERASER &&
            t != CellType::FOREGROUND_ERASER && t != CellType::BACKGROUND_ERASER)
            kinds.push_back(t);
    const CellType ground[] = {CellType::SAND, CellType::MUD, CellType::GRASS};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 28; ++x) {
            lvl.grid[x][y] =
                (x / 4 + y / 3) % 3 == 0 ? CellType::ROCK : kinds[rng.bounded(int(kinds.size()))];
            if (rng.bounded(4) == 0)
                lvl.overlay_grid[x][y] = ground[rng.bounded(3)];
        }
}

// Median over the batches of the time of one call, in microseconds.
double median_us(const std::function<void()> &call) {
    using clock = std::chrono::steady_clock;
    std::vector<double> per_call;
    for (int batch = 0; batch < WARM_UP_BATCHES + BATCHES; ++batch) {
        const auto start = clock::now();
        for (int i = 0; i < REPETITIONS; ++i)
            call();
        const std::chrono::duration<double, std::micro> elapsed = clock::now() - start;
        if (batch >= WARM_UP_BATCHES)
            per_call.push_back(elapsed.count() / REPETITIONS);
    }
    std::nth_element(per_call.begin(), per_call.begin() + per_call.size() / 2, per_call.end());
    return per_call[per_call.size() / 2];
}

} // namespace

int main() {
    make_full_level();
    const QString text = lw::_encode_level(lvl);
    const int spawners = lw::count_items(lvl).spawners, exits = lw::count_items(lvl).exits;

    const double baseline = median_us([&] {
        QString copy;
        for (QChar c : text)
            copy += c;
        sink = copy.size();
    });
    const double writer = median_us([&] { sink = lw::_encode_level(lvl).size(); });
    const double reader = median_us([&] {
        lw::_decode_level(lvl, text);
        sink = lvl.grid.size();
    });

    std::printf("level: 28 x 16, %d spawners, %d exits, text of %lld characters\n", spawners, exits,
                static_cast<long long>(text.size()));
    std::printf("median of %d batches of %d calls, after %d warm-up batches\n", BATCHES,
                REPETITIONS, WARM_UP_BATCHES);
    std::printf("baseline (copy the text one character at a time): %8.2f us\n", baseline);
    std::printf("writer   (_encode_level):                          %8.2f us  ratio %.2f\n", writer,
                writer / baseline);
    std::printf("reader   (_decode_level):                          %8.2f us  ratio %.2f\n", reader,
                reader / baseline);
    return 0;
}
