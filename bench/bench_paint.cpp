// One full repaint of the editor view at cell size 60 on a filled 28×16 board, rendered into an
// image, against a baseline that draws the same cell and palette pixmaps with one painter and
// nothing else. Prints the medians of both and their ratio.
//
//   bench_paint [runs]          (default 200 runs of each, interleaved)
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

lw::Level lvl;

// A busy board: every cell holds an item; exits and spawners with labels, all the coloured
// families, some big spiders, and ground under a third of the cells.
void fill_board() {
    lw::set_grid_size(lvl, lw::GridSize::MAX);
    lw::create_grid(lvl);
    const int w = lw::get_grid_width(lvl), h = lw::get_grid_height(lvl);
    const auto &palette = cell_types::PLACEABLE_TYPES;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++n) {
            CellType kind = palette[n % 77]; // spawners … spiders, water excluded below
            if (cell_types::is_big_spider(kind) && (x + 1 >= w || y + 1 >= h))
                kind = T::GEM;
            if (n % 9 == 0)
                kind = T::WATER;
            else if (n % 11 == 0)
                kind = T::LEAF;
            lvl.grid[x][y] = kind;
            if (n % 3 == 0)
                lvl.overlay_grid[x][y] = (n % 2) ? T::SAND : T::GRASS;
        }
    for (int i = 0; i < lw::TABLE_SIZE; ++i)
        lvl.exit_limit[i] = 10 + i;
}

// The baseline: the same pixmaps into the same rectangles, one painter, nothing else.
struct Draw {
    const QPixmap *pixmap;
    QRect target;
    QRect source;
};

std::vector<Draw> baseline_draws(int cs) {
    std::vector<Draw> draws;
    const int w = lw::get_grid_width(lvl), h = lw::get_grid_height(lvl);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const CellType k = lvl.grid[x][y];
            const QPixmap *p = lw::get_pixmap(k);
            if (!p)
                continue;
            const int span = cell_types::is_big_spider(k) ? 2 * cs : cs;
            const int source = cell_types::is_any_spider(k) ? 120 : 60;
            draws.push_back({p, QRect(x * cs, y * cs, span, span), QRect(0, 0, source, source)});
        }
    const int key_y = h * cs + cs;
    for (int n = 0; n < cell_types::PLACEABLE_COUNT; ++n) {
        const CellType k = cell_types::PLACEABLE_TYPES[n];
        const QPixmap *p = lw::get_pixmap(k);
        if (!p)
            continue;
        const int source = cell_types::is_any_spider(k) ? 120 : 60;
        draws.push_back({p, QRect((n % w) * cs, key_y + (n / w) * (cs + 1), cs, cs),
                         QRect(0, 0, source, source)});
    }
    return draws;
}

// Processor time of this thread in milliseconds: other processes on the machine do not count.
double thread_ms() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
#else
    static QElapsedTimer wall;
    if (!wall.isValid())
        wall.start();
    return wall.nsecsElapsed() / 1e6;
#endif
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    QTemporaryDir settings_dir;
    prefs::init(settings_dir.filePath(QStringLiteral("settings.ini")));
    prefs::set_cell_size(60);
    lw::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));
    fill_board();

    lw::LevelDocument document;
    document.replace(lvl, QString(), true);
    lw::LevelWidget view(&document);
    view._update_size();
    const int cs = view.cell_size();
    const std::vector<Draw> draws = baseline_draws(cs);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);

    // Each run gives its processor time (the figure to compare on a busy machine) and its
    // wall time.
    struct Run {
        double cpu, wall;
    };
    const auto timed = [&](const auto &draw) {
        QElapsedTimer wall;
        wall.start();
        const double start = thread_ms();
        QPainter painter(&image);
        draw(painter);
        painter.end();
        return Run{thread_ms() - start, wall.nsecsElapsed() / 1e6};
    };
    const auto paint_view = [&](QPainter &painter) { view.paint(painter); };
    const auto paint_baseline = [&](QPainter &painter) {
        for (const Draw &d : draws)
            painter.drawPixmap(d.target, *d.pixmap, d.source);
    };

    for (int i = 0; i < 10; ++i) { // warm the caches and the glyph cache
        timed(paint_view);
        timed(paint_baseline);
    }
    std::vector<double> view_cpu, base_cpu, view_wall, base_wall;
    for (int i = 0; i < runs; ++i) {
        const Run v = timed(paint_view), b = timed(paint_baseline);
        view_cpu.push_back(v.cpu);
        view_wall.push_back(v.wall);
        base_cpu.push_back(b.cpu);
        base_wall.push_back(b.wall);
    }
    const double vc = median(view_cpu), bc = median(base_cpu);
    const double vw = median(view_wall), bw = median(base_wall);
    std::printf("board 28x16 at %d px: %d pixmaps in the baseline, spawners %d, exits %d, "
                "%d runs of each\n",
                cs, int(draws.size()), lw::count_items(lvl).spawners, lw::count_items(lvl).exits,
                runs);
    std::printf("baseline (pixmaps only): median %.3f ms processor, %.3f ms wall\n", bc, bw);
    std::printf("editor view repaint:     median %.3f ms processor, %.3f ms wall\n", vc, vw);
    std::printf("ratio view/baseline: processor %.2f, wall %.2f\n", vc / bc, vw / bw);
    return 0;
}
