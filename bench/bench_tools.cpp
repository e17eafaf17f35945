// The editing tools' region operations and their repaints, each against a baseline in the same
// run, as medians of processor time and their ratio:
//  - a flood fill of the whole empty 28×16 board, and a paste of a full-board block, each on a
//    fresh copy of the level, against that plain copy of the level value;
//  - the repaint after moving a 4×3 selection and after pasting a 4×3 block (the region the
//    view asks for), against a whole repaint of the view;
//  - a floating paste following the pointer: one pointer move over the board and the repaint
//    of what it changed, against one frame (16.7 ms).
//
//   bench_tools [runs]          (default 200 runs of each)
#include "app/board_tool.h"
#include "app/select_tool.h"
#include "bench/thread_clock.h"
#include "dialogs/prompts.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "model/placement.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

volatile int sink = 0;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double ms_of(const std::function<void()> &work) {
    const qint64 start = thread_cpu_ns();
    work();
    return (thread_cpu_ns() - start) / 1e6;
}

// Runs both, interleaved, and prints their medians and the ratio of the first to the second.
void compare(const char *what, int runs, const std::function<void()> &measured,
             const char *baseline_name, const std::function<void()> &baseline) {
    std::vector<double> a, b;
    for (int i = 0; i < 5; ++i) {
        measured();
        baseline();
    }
    for (int i = 0; i < runs; ++i) {
        a.push_back(ms_of(measured));
        b.push_back(ms_of(baseline));
    }
    std::printf("  %-44s median %8.4f ms\n", what, median(a));
    std::printf("  %-44s median %8.4f ms\n", baseline_name, median(b));
    std::printf("    ratio %.3f\n", median(a) / median(b));
}

// A busy 28×16 level: items everywhere, exits and spawners among them, ground under a third.
lw::Level busy_level() {
    lw::Level level;
    level._grid_size = lw::GridSize::MAX;
    lw::create_grid(level);
    int n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 28; ++x, ++n) {
            CellType kind = cell_types::PLACEABLE_TYPES[n % 61]; // spawners to arrows
            level.grid[x][y] = kind;
            if (n % 3 == 0)
                level.overlay_grid[x][y] = T::SAND;
        }
    lw::update_exit_limits(level);
    lw::update_spawn_patterns(level);
    return level;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    if (thread_cpu_ns() < 0) {
        std::printf("no processor clock for threads here\n");
        return 1;
    }
    lw::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));

    std::printf("region operations on the 28x16 board, %d runs of each\n", runs);
    lw::Level empty;
    empty._grid_size = lw::GridSize::MAX;
    lw::create_grid(empty);
    const auto copy_empty = [&] {
        lw::Level c = empty;
        sink = sink + c.max_red;
    };
    compare(
        "flood fill of the whole board (copy + fill)", runs,
        [&] {
            lw::Level c = empty;
            lw::flood_fill(c, T::WATER, 13, 7);
            sink = sink + static_cast<int>(c.grid[0][0]);
        },
        "plain copy of the level", copy_empty);

    const lw::Level busy = busy_level();
    const lw::CellBlock block = lw::copy_block(busy, QRect(0, 0, 28, 16));
    compare(
        "paste of a full-board block (copy + paste)", runs,
        [&] {
            lw::Level c = empty;
            lw::paste_block(c, block, QPoint());
            sink = sink + static_cast<int>(c.grid[5][5]);
        },
        "plain copy of the level", copy_empty);

    // The view and its tools on the busy level.
    lw::LevelDocument document;
    document.replace(busy, QString(), true);
    lw::LevelWidget view(&document, nullptr, 60);
    const dialogs::Prompts prompts;
    auto *tools = new editor::BoardTool(&view, &document, prompts, &view);
    view._update_size();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint_whole = [&] {
        QPainter painter(&image);
        view.paint(painter);
    };
    QRegion region;
    const auto paint_region = [&] {
        QPainter painter(&image);
        view.paint_region(painter, region);
    };

    std::printf("repaints of the view at 60 px, %d runs of each\n", runs);
    const QRect selection(10, 5, 4, 3);
    bool moved = false;
    // The document's signal is held back, so that the region is taken here.
    const auto move_once = [&] {
        const QSignalBlocker quiet(&document);
        const QRect from = moved ? selection.translated(2, 1) : selection;
        const QPoint to = moved ? selection.topLeft() : selection.topLeft() + QPoint(2, 1);
        document.edit(QStringLiteral("Move"), [&](lw::Level &level) {
            const lw::CellBlock cells = lw::copy_block(level, from);
            lw::clear_cells(level, from);
            lw::paste_block(level, cells, to);
        });
        moved = !moved;
        region = view.changed_region();
    };
    view.changed_region();
    move_once();
    std::printf("  a move repaints %d x %d px\n", region.boundingRect().width(),
                region.boundingRect().height());
    compare(
        "repaint after a move of 4x3 cells", runs, [&] { move_once(), paint_region(); },
        "whole repaint", paint_whole);

    const lw::CellBlock small = lw::copy_block(busy, selection);
    int k = 0;
    const auto paste_once = [&] {
        const QSignalBlocker quiet(&document);
        const QPoint at(2 + (k++ % 20), 9);
        document.edit(QStringLiteral("Paste"),
                      [&](lw::Level &level) { lw::paste_block(level, small, at); });
        region = view.changed_region();
    };
    compare(
        "repaint after a paste of 4x3 cells", runs, [&] { paste_once(), paint_region(); },
        "whole repaint", paint_whole);

    // The floating paste: a pointer move, and the paint of the region that it asked for.
    tools->set_kind(editor::BoardTool::Kind::SELECT);
    tools->select_tool().start_floating(small, QPoint(0, 0));
    std::vector<double> follow;
    for (int i = 0; i < runs; ++i) {
        const QPointF pos(60 * (1 + i % 20) + 7, 60 * 8 + 7);
        follow.push_back(ms_of([&] {
            QMouseEvent move(QEvent::MouseMove, pos, view.mapToGlobal(pos), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &move);
            // What the move asked to repaint: the block's old and new cells.
            region = QRect((i % 20) * 60 - 3, 8 * 60 - 3, 6 * 60 + 6, 3 * 60 + 6);
            paint_region();
        }));
    }
    std::printf("  floating paste follows the pointer: median %.4f ms per move and repaint,\n"
                "    ratio to one frame of 16.7 ms %.4f\n",
                median(follow), median(follow) / (1000.0 / 60));
    return sink == 42 ? 1 : 0;
}
