#include "view/board_painter.h"

#include "model/int_text.h"
#include "view/board_look.h"
#include "view/cell_images.h"
#include "view/crisp_lines.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

const QColor LABEL_RED(255, 0, 0);

QPoint label_baseline(int x, int y, CellType content, int cs) {
    if (is_spawner(content))
        return QPoint(x * cs + cs / 2, y * cs + cs / 2);
    return QPoint(x * cs + cs / 4, y * cs + (2 * cs) / 3);
}

} // namespace

BoardCells board_cells(const Grid *grid, const Grid *overlay, int w, int h,
                       const std::array<int, TABLE_SIZE> *exit_limits) {
    BoardCells cells;
    cells.w = w;
    cells.h = h;
    if (!grid || !overlay)
        return cells;
    cells.has_grids = true;
    cells.draw_w = std::min<int>(w, static_cast<int>(grid->size()));
    cells.draw_h = grid->empty() ? 0 : std::min<int>(h, static_cast<int>((*grid)[0].size()));
    cells.looks.resize(static_cast<size_t>(cells.draw_w) * cells.draw_h);
    int spawners = 0, exits = 0;
    for (int y = 0; y < cells.draw_h; ++y)
        for (int x = 0; x < cells.draw_w; ++x) {
            CellLook &look = cells.looks[static_cast<size_t>(y) * cells.draw_w + x];
            look.content = (*grid)[x][y];
            look.ground = (*overlay)[x][y];
            if (is_spawner(look.content)) {
                ++spawners;
                look.labelled = true;
                look.label = spawners;
            } else if (is_exit(look.content)) {
                ++exits;
                if (!exit_limits) {
                    look.labelled = true;
                    look.label = exits;
                } else if (exits <= TABLE_SIZE) {
                    look.labelled = true;
                    look.label = (*exit_limits)[exits - 1];
                }
            }
            // Kinds without an image draw nothing, and no label either.
            if (look.content == CellType::EMPTY || !get_pixmap(look.content))
                look.labelled = false;
        }
    return cells;
}

BoardCells board_cells(const Level &level) {
    const bool has_grids = !level.grid.empty() && !level.overlay_grid.empty();
    return board_cells(has_grids ? &level.grid : nullptr, has_grids ? &level.overlay_grid : nullptr,
                       get_grid_width(level), get_grid_height(level), &level.exit_limit);
}

QRect BoardPainter::extent(int x, int y, const CellLook &look, int cs) {
    const int span = is_big_spider(look.content) ? 2 * cs : cs;
    QRect r(x * cs, y * cs, span, span);
    if (look.labelled)
        r |= _labels.extent(cs, label_baseline(x, y, look.content, cs), look.label);
    return r;
}

void BoardPainter::paint(QPainter &painter, const BoardCells &cells, int cs, bool cross_hairs,
                         const QRegion *region) {
    if (!cells.has_grids)
        return;
    const int w = cells.w, h = cells.h;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A whole paint draws everything, also what lies beyond the view's edges. A partial one
    // draws whatever may reach into the region; one pixel more on each side takes in the
    // device pixels that a cell shares with its neighbour at fractional ratios.
    const QRect area = region ? region->boundingRect().adjusted(-1, -1, 1, 1) : QRect();
    const auto wanted = [&](const QRect &r) { return !region || r.intersects(area); };

    painter.fillRect(0, 0, w * cs, h * cs, BOARD_COLOUR);
    {
        // The grid lines are one pixel wide and cover both end points, as a one-pixel pen
        // draws them; filled as rectangles they cost a fraction of stroking.
        CrispLines lines(painter);
        for (int x = 0; x <= w; ++x)
            if (wanted(QRect(x * cs, 0, 1, h * cs + 1)))
                lines.vertical(x * cs, 0, h * cs, Qt::black);
        for (int y = 0; y <= h; ++y)
            if (wanted(QRect(0, y * cs, w * cs + 1, 1)))
                lines.horizontal(0, w * cs, y * cs, Qt::black);
        if (cross_hairs) {
            const int mx = floor_div(w * cs, 2), my = floor_div(h * cs, 2);
            lines.horizontal(0, w * cs, my, LABEL_RED);
            lines.vertical(mx, 0, h * cs, LABEL_RED);
        }
    }

    for (int y = 0; y < cells.draw_h; ++y)
        for (int x = 0; x < cells.draw_w; ++x) {
            const CellType ground = cells.at(x, y).ground;
            if (ground == CellType::EMPTY)
                continue;
            const QRect target(x * cs, y * cs, cs, cs);
            if (!wanted(target))
                continue;
            if (const QPixmap *pixmap = get_pixmap(ground, ratio))
                draw_cell_image(painter, *pixmap, ground, target);
        }

    for (int y = 0; y < cells.draw_h; ++y)
        for (int x = 0; x < cells.draw_w; ++x) {
            const CellLook &look = cells.at(x, y);
            if (look.content == CellType::EMPTY)
                continue;
            const QPixmap *pixmap = get_pixmap(look.content, ratio);
            if (!pixmap || !wanted(extent(x, y, look, cs)))
                continue;
            const int span = is_big_spider(look.content) ? 2 * cs : cs;
            draw_cell_image(painter, *pixmap, look.content, QRect(x * cs, y * cs, span, span));
            if (!look.labelled)
                continue;
            if (is_spawner(look.content)) {
                painter.setPen(LABEL_RED);
            } else {
                const Rgb c = EXIT_COLOR(look.content);
                painter.setPen(QColor(c.r, c.g, c.b));
            }
            _labels.draw(painter, cs, label_baseline(x, y, look.content, cs), look.label);
            painter.setPen(Qt::black);
        }
}

} // namespace level_widget
