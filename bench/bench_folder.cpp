// Opening a folder of 1,000 level files in the folder panel until every row shows its picture
// and its counts of errors and warnings, against reading the same files with `cat` in the same
// run (the least any reader of them must do). The two alternate, RUNS times each, each panel a
// fresh one with nothing read before; prints the medians and the ratio.
// Usage: bench_folder [FILES]
#include "app/folder_panel.h"
#include "bench/bench_kit.h"
#include "dialogs/prompts.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_folder_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace lw = level_widget;

namespace {

constexpr int RUNS = 9;

// Levels of the three board sizes, busy and each one different.
bool write_levels(const QString &folder, int count, QStringList *paths) {
    const lw::Level full = bench_kit::full_level();
    const lw::GridSize sizes[] = {lw::GridSize::MAX, lw::GridSize::MID, lw::GridSize::MIN};
    for (int i = 0; i < count; ++i) {
        lw::Level level = full;
        lw::resize_grid(level, sizes[i % 3]);
        level.grid[i % lw::get_grid_width(level)][(i / 7) % lw::get_grid_height(level)] =
            cell_types::CellType::ROCK;
        level.max_arrows = i;
        const QString path =
            QStringLiteral("%1/level-%2.txt").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(lw::_encode_level(level).toUtf8()) < 0)
            return false;
        paths->append(path);
    }
    return true;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The files read whole by cat, its output thrown away: milliseconds from start to end.
double cat_ms(const QStringList &paths) {
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    cat.start(QStringLiteral("cat"), paths);
    if (!cat.waitForFinished(60000) || cat.exitCode() != 0) {
        std::fprintf(stderr, "bench_folder: cat failed\n");
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// A shown panel lists the folder until every row has its picture and counts and the list has
// been painted with them: milliseconds.
double panel_ms(const QString &folder, int count, prefs::Settings &settings,
                const dialogs::Prompts &prompts, const lw::CellImages &images) {
    editor::FolderPanel panel(settings, prompts, images);
    panel.resize(420, 800);
    panel.show();
    QApplication::processEvents();
    lw::LevelFolderModel *model = panel.model();
    QEventLoop loop;
    QObject::connect(model, &lw::LevelFolderModel::settledChanged, &loop, [&] {
        if (model->settled() && model->rowCount() == count)
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    panel.show_folder(folder);
    if (!(model->settled() && model->rowCount() == count))
        loop.exec();
    panel.list()->viewport()->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->entry(row).kind != lw::EntryKind::LEVEL ||
            model->index(row).data(Qt::DecorationRole).isNull()) {
            std::fprintf(stderr, "bench_folder: row %d was not read as a level\n", row);
            std::exit(1);
        }
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    QStringList paths;
    if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("levels"))) ||
        !write_levels(dir.filePath(QStringLiteral("levels")), count, &paths)) {
        std::fprintf(stderr, "bench_folder: cannot write the levels\n");
        return 1;
    }
    prefs::Settings settings;
    settings.open(dir.filePath(QStringLiteral("settings.ini")));
    const dialogs::Prompts prompts;
    lw::CellImages images;
    images.load(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));

    std::vector<double> cat, panel;
    // One of each first, not counted: the files in the system's cache for both.
    cat_ms(paths);
    panel_ms(dir.filePath(QStringLiteral("levels")), count, settings, prompts, images);
    for (int run = 0; run < RUNS; ++run) {
        cat.push_back(cat_ms(paths));
        panel.push_back(
            panel_ms(dir.filePath(QStringLiteral("levels")), count, settings, prompts, images));
    }
    std::printf("%d level files, %d runs of each, %d threads, medians\n", count, RUNS,
                QThread::idealThreadCount());
    std::printf("cat of the files:                       %8.1f ms\n", median(cat));
    std::printf("folder panel, every picture and count:  %8.1f ms\n", median(panel));
    std::printf("ratio panel/cat: %.1f\n", median(panel) / median(cat));
    return 0;
}
