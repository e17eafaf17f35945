// varnisk-level render of one 28×16 level at 1×, the whole process, against a baseline program
// started the same way in the same run: another varnisk-level given on the command line (an
// older build) rendering the same level, or else this varnisk-level's --version (the process
// start alone). The two alternate, RUNS times each; prints the medians and the ratio.
// Usage: bench_render [BASELINE_VARNISK_LEVEL]
#include "model/level_state.h"
#include "model/level_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

constexpr int RUNS = 40;

// A busy 28×16 level: rocks, water, ground, numbered spawners and exits with their limits.
bool write_level(const QString &path) {
    lw::Level level;
    level._grid_size = lw::GridSize::MAX;
    lw::init_grid(level);
    for (int x = 0; x < 28; ++x)
        for (int y = 0; y < 16; ++y) {
            const int n = (x * 7 + y * 13) % 23;
            if (n < 10)
                level.grid[x][y] = cell_types::PLACEABLE_TYPES[(x + 3 * y) % 60];
            if (n % 4 == 0)
                level.overlay_grid[x][y] = CellType::SAND;
        }
    level.grid[2][2] = CellType::SPAWNER_DOWN;
    level.grid[25][13] = CellType::GREEN_EXIT;
    lw::update_exit_limits(level);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lw::_encode_level(level).toUtf8()) > 0;
}

double run_ms(const QString &program, const QStringList &args) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString level = dir.filePath(QStringLiteral("level.txt"));
    if (!dir.isValid() || !write_level(level)) {
        std::fprintf(stderr, "could not write the level\n");
        return 1;
    }
    const QString tool = QStringLiteral(VARNISK_LEVEL_TOOL);
    const QStringList args = QCoreApplication::arguments();
    const bool other = args.size() > 1;
    const QString baseline = other ? args[1] : tool;
    const QStringList baseline_args =
        other ? QStringList{"render", level, "-o", dir.filePath("baseline.png")}
              : QStringList{"--version"};
    std::vector<double> render, base;
    for (int run = 0; run < RUNS; ++run) {
        const double r = run_ms(tool, {"render", level, "-o", dir.filePath("render.png")});
        const double b = run_ms(baseline, baseline_args);
        if (r < 0 || b < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        render.push_back(r);
        base.push_back(b);
    }
    const double r = median(render), b = median(base);
    std::printf("%-44s %8.2f ms\n", "varnisk-level render, 28x16 at 1x", r);
    std::printf("%-44s %8.2f ms\n",
                other ? "baseline: the other varnisk-level's render" : "baseline: --version", b);
    std::printf("%-44s %8.3f\n", "ratio", r / b);
    return 0;
}
