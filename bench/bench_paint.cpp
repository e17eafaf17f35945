// Repaints of the editor view at cell size 60 on a filled 28×16 board, rendered into an image at
// device pixel ratio 1 and 2. Two comparisons in one run, each interleaved and given as medians
// and their ratio:
//  - a whole repaint (the board view and the palette widget below it, as the window shows them)
//    against a baseline that draws the same pixmaps (ground, items, palette entries, the
//    double-density ones at ratio 2) with one painter and nothing else; the board and the
//    palette are also given each against its own pixmaps;
//  - the repaint of one placement (the region the view asks for after it) against a whole
//    repaint;
//  - the repaint of one step of the keyboard's cell cursor (the region the view asks for after
//    it) against a whole repaint with the cursor shown.
//
//   bench_paint [runs]          (default 200 runs of each)
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_view.h"
#include "view/palette_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSignalBlocker>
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

QRect source_of(CellType k, const QPixmap &p) {
    const int source = qRound((cell_types::is_any_spider(k) ? 120 : 60) * p.devicePixelRatio());
    return QRect(0, 0, source, source);
}

// The board's pixmaps (ground, then items) and the palette's, apart.
struct Draws {
    std::vector<Draw> board, palette;
};

Draws baseline_draws(int cs, qreal ratio) {
    Draws draws;
    const int w = lw::get_grid_width(lvl), h = lw::get_grid_height(lvl);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const CellType g = lvl.overlay_grid[x][y];
            if (g == T::EMPTY)
                continue;
            if (const QPixmap *p = lw::get_pixmap(g, ratio))
                draws.board.push_back({p, QRect(x * cs, y * cs, cs, cs), source_of(g, *p)});
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const CellType k = lvl.grid[x][y];
            const QPixmap *p = lw::get_pixmap(k, ratio);
            if (!p)
                continue;
            const int span = cell_types::is_big_spider(k) ? 2 * cs : cs;
            draws.board.push_back({p, QRect(x * cs, y * cs, span, span), source_of(k, *p)});
        }
    const int key_y = h * cs + cs;
    for (int n = 0; n < cell_types::PLACEABLE_COUNT; ++n) {
        const CellType k = cell_types::PLACEABLE_TYPES[n];
        const QPixmap *p = lw::get_pixmap(k, ratio);
        if (!p)
            continue;
        draws.palette.push_back(
            {p, QRect((n % w) * cs, key_y + (n / w) * (cs + 1), cs, cs), source_of(k, *p)});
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

// Each run gives its processor time (the figure to compare on a busy machine) and its wall
// time.
struct Run {
    double cpu, wall;
};

template <typename Draw> Run timed(QImage &image, const Draw &draw) {
    QElapsedTimer wall;
    wall.start();
    const double start = thread_ms();
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return Run{thread_ms() - start, wall.nsecsElapsed() / 1e6};
}

struct Medians {
    double cpu = 0, wall = 0;
};

struct Pair {
    std::vector<double> a_cpu, a_wall, b_cpu, b_wall;
    void add(const Run &a, const Run &b) {
        a_cpu.push_back(a.cpu);
        a_wall.push_back(a.wall);
        b_cpu.push_back(b.cpu);
        b_wall.push_back(b.wall);
    }
    Medians a() const { return {median(a_cpu), median(a_wall)}; }
    Medians b() const { return {median(b_cpu), median(b_wall)}; }
};

void report(const char *what, const char *a_name, Medians a, const char *b_name, Medians b) {
    std::printf("  %s\n", what);
    std::printf("    %-28s median %8.3f ms processor, %8.3f ms wall\n", b_name, b.cpu, b.wall);
    std::printf("    %-28s median %8.3f ms processor, %8.3f ms wall\n", a_name, a.cpu, a.wall);
    std::printf("    ratio: processor %.3f, wall %.3f\n", a.cpu / b.cpu, a.wall / b.wall);
}

void bench_at(lw::LevelDocument &document, lw::LevelWidget &view, lw::PaletteWidget &palette,
              qreal ratio, int runs) {
    const int cs = view.cell_size();
    const Draws draws = baseline_draws(cs, ratio);
    // The palette widget lies right below the view, as in the window.
    QImage image(QSize(view.width(), view.height() + palette.height()) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);

    const auto paint_board = [&](QPainter &painter) { view.paint(painter); };
    const auto paint_palette = [&](QPainter &painter) {
        painter.translate(0, view.height());
        palette.paint(painter);
    };
    const auto paint_view = [&](QPainter &painter) {
        paint_board(painter);
        paint_palette(painter);
    };
    const auto bare = [](QPainter &painter, const std::vector<Draw> &list) {
        for (const Draw &d : list)
            painter.drawPixmap(d.target, *d.pixmap, d.source);
    };
    const auto bare_board = [&](QPainter &painter) { bare(painter, draws.board); };
    const auto bare_palette = [&](QPainter &painter) { bare(painter, draws.palette); };
    const auto paint_baseline = [&](QPainter &painter) {
        bare_board(painter);
        bare_palette(painter);
    };

    // One placement: a cell in the middle of the board turns from its item to a rock and back,
    // each time followed by the region the view asks to repaint.
    // The document's signal is held back, so that the region is taken here rather than by
    // the view's own repaint request.
    const QPoint cell(13, 7);
    const CellType original = lvl.grid[cell.x()][cell.y()];
    bool placed = false;
    QRegion region;
    const auto place = [&] {
        placed = !placed;
        const QSignalBlocker quiet(&document);
        document.edit(QStringLiteral("Paint"), [&](lw::Level &level) {
            level.grid[cell.x()][cell.y()] = placed ? T::ROCK : original;
        });
        region = view.changed_region();
    };
    const auto paint_placement = [&](QPainter &painter) { view.paint_region(painter, region); };

    // One cursor step: the cursor goes back and forth between two cells next to the placement,
    // each step followed by the region the view asks to repaint (its signals held back, so that
    // the region is taken here).
    bool stepped = false;
    QRegion cursor_region;
    const auto step = [&] {
        stepped = !stepped;
        const QSignalBlocker quiet(&view);
        view.set_cursor_cell(cell + QPoint(stepped ? 1 : 2, 1));
        cursor_region = view.changed_region();
    };
    const auto paint_step = [&](QPainter &painter) { view.paint_region(painter, cursor_region); };

    for (int i = 0; i < 10; ++i) { // warm the caches and the glyph cache
        timed(image, paint_view);
        timed(image, paint_baseline);
    }
    view.changed_region();
    Pair whole, board, keys, placement, cursor;
    for (int i = 0; i < runs; ++i) {
        whole.add(timed(image, paint_view), timed(image, paint_baseline));
        board.add(timed(image, paint_board), timed(image, bare_board));
        keys.add(timed(image, paint_palette), timed(image, bare_palette));
        place();
        placement.add(timed(image, paint_placement), timed(image, paint_view));
    }
    if (placed)
        place();
    view.changed_region();
    // The cursor shows while the view has the keyboard.
    const bool cursor_shown = view.hasFocus();
    if (cursor_shown) {
        step();
        for (int i = 0; i < runs; ++i) {
            step();
            cursor.add(timed(image, paint_step), timed(image, paint_view));
        }
    }

    std::printf("device pixel ratio %.1f: %d + %d pixmaps in the baseline (board + palette), %d "
                "runs of each\n",
                ratio, int(draws.board.size()), int(draws.palette.size()), runs);
    report("whole repaint against the bare pixmaps", "board view and palette", whole.a(),
           "baseline (pixmaps only)", whole.b());
    report("the board alone against its pixmaps", "board view", board.a(), "board's pixmaps",
           board.b());
    report("the palette alone against its pixmaps", "palette widget", keys.a(), "palette's pixmaps",
           keys.b());
    const QRect box = region.boundingRect();
    std::printf("  one placement repaints %d x %d px at %d,%d\n", box.width(), box.height(),
                box.x(), box.y());
    report("one placement against a whole repaint", "one placement", placement.a(), "whole repaint",
           placement.b());
    if (!cursor_shown) {
        std::printf("  the view did not get the keyboard: no cursor step measured\n");
        return;
    }
    const QRect step_box = cursor_region.boundingRect();
    std::printf("  one cursor step repaints %d x %d px at %d,%d\n", step_box.width(),
                step_box.height(), step_box.x(), step_box.y());
    report("one cursor step against a whole repaint", "one cursor step", cursor.a(),
           "whole repaint", cursor.b());
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    lw::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));
    fill_board();

    lw::LevelDocument document;
    document.replace(lvl, QString(), true);
    lw::LevelWidget view(&document, nullptr, 60);
    view._update_size();
    lw::Brush brush;
    view.set_brush(&brush);
    lw::PaletteWidget palette(&view, &brush);
    palette.resize(view.width(), palette.heightForWidth(view.width()));
    // Shown and given the keyboard, for the cursor; what is measured is painted into images.
    view.show();
    view.activateWindow();
    view.setFocus();
    for (int i = 0; i < 50 && !view.hasFocus(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::printf("board 28x16 at %d px, %d spawners, %d exits\n", view.cell_size(),
                lw::count_items(lvl).spawners, lw::count_items(lvl).exits);
    for (const qreal ratio : {1.0, 2.0})
        bench_at(document, view, palette, ratio, runs);
    return 0;
}
