// varnisk-level check over 1,000 level files, against cat of the same files, in one run. Both
// are started as programs, each several times; prints the median wall time and the ratio.
#include "model/level_state.h"
#include "model/level_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

constexpr int FILES = 1000;
constexpr int RUNS = 7;

// Levels of every board size with a few items each; some lack an exit, so there are problems to
// print.
QStringList write_levels(const QTemporaryDir &dir) {
    QRandomGenerator rng(7);
    QStringList files;
    const lw::GridSize sizes[] = {lw::GridSize::MIN, lw::GridSize::MID, lw::GridSize::MAX};
    for (int i = 0; i < FILES; ++i) {
        lw::Level level;
        level._grid_size = sizes[i % 3];
        lw::init_grid(level);
        for (int n = 0; n < 40; ++n)
            level.grid[rng.bounded(lw::get_grid_width(level))]
                      [rng.bounded(lw::get_grid_height(level))] =
                cell_types::PLACEABLE_TYPES[rng.bounded(60)];
        lw::update_exit_limits(level);
        const QString path = dir.filePath(QStringLiteral("level%1.txt").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(lw::_encode_level(level).toUtf8());
        files << path;
    }
    return files;
}

// Median wall time of running the program over the files, in milliseconds; -1 when it failed.
double median_ms(const QString &program, const QStringList &args) {
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(program, args);
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList files = write_levels(dir);
    const QString cat = QStandardPaths::findExecutable(QStringLiteral("cat"));
    if (files.size() != FILES || cat.isEmpty()) {
        std::fprintf(stderr, "bench_level_tool: could not write the levels or find cat\n");
        return 1;
    }
    const double baseline = median_ms(cat, files);
    const double check =
        median_ms(QStringLiteral(VARNISK_LEVEL_TOOL), QStringList{"check"} + files);
    if (baseline < 0 || check < 0) {
        std::fprintf(stderr, "bench_level_tool: a run failed\n");
        return 1;
    }
    std::printf("%d level files, median of %d runs (wall time)\n", FILES, RUNS);
    std::printf("baseline (cat FILES):                 %8.1f ms\n", baseline);
    std::printf("varnisk-level check FILES:            %8.1f ms  ratio %.2f, %.3f ms a file\n",
                check, check / baseline, check / FILES);
    return 0;
}
