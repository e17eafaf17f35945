// The level writer and the level reader on a full 28 × 16 level of mixed items, against copying
// the same text into a QString one character at a time. Prints the median time of one call
// over many batches and the ratio to the baseline.
#include "bench/bench_kit.h"
#include "model/level_state.h"
#include "model/level_text.h"

#include <QString>

#include <cstdio>

namespace lw = level_widget;
using bench_kit::BATCHES;
using bench_kit::median_us;
using bench_kit::REPETITIONS;
using bench_kit::WARM_UP_BATCHES;

namespace {

volatile qsizetype sink; // keeps the measured work from being optimised away

} // namespace

int main() {
    lw::Level lvl = bench_kit::full_level();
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
