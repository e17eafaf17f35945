#include "view/board_painter.h"

#include "model/int_text.h"
#include "view/board_look.h"
#include "view/cell_images.h"
#include "view/crisp_lines.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <optional>
#include <utility>

namespace level_widget {

using namespace cell_types;

namespace {

const QColor LABEL_RED(255, 0, 0);

QPoint label_baseline(int x, int y, CellType content, int cs) {
    if (is_spawner(content))
        return QPoint(x * cs + cs / 2, y * cs + cs / 2);
    return QPoint(x * cs + cs / 4, y * cs + (2 * cs) / 3);
}

// The red cross-hairs through the board's centre, over the grid lines.
void paint_cross_hairs(CrispLines &lines, int w, int h, int cs) {
    const int mx = floor_div(w * cs, 2), my = floor_div(h * cs, 2);
    lines.horizontal(0, w * cs, my, LABEL_RED);
    lines.vertical(mx, 0, h * cs, LABEL_RED);
}

// Calls run(first, last) for each run of consecutive numbers from `from` to `to` for which
// `in` holds.
template <typename In, typename Run> void for_each_run(int from, int to, In in, Run run) {
    for (int i = from; i <= to; ++i) {
        if (!in(i))
            continue;
        int last = i;
        while (last < to && in(last + 1))
            ++last;
        run(i, last);
        i = last;
    }
}

} // namespace

BoardCells board_cells(const Grid *grid, const Grid *overlay, int w, int h,
                       const std::array<int, TABLE_SIZE> *exit_limits, const CellImages &images) {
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
            if (look.content == CellType::EMPTY || !images.pixmap(look.content))
                look.labelled = false;
        }
    return cells;
}

BoardCells board_cells(const Level &level, const CellImages &images) {
    const bool has_grids = !level.grid.empty() && !level.overlay_grid.empty();
    return board_cells(has_grids ? &level.grid : nullptr, has_grids ? &level.overlay_grid : nullptr,
                       get_grid_width(level), get_grid_height(level), &level.exit_limit, images);
}

QRect BoardPainter::extent(int x, int y, const CellLook &look, int cs) {
    const int span = is_big_spider(look.content) ? 2 * cs : cs;
    QRect r(x * cs, y * cs, span, span);
    if (look.labelled)
        r |= _labels.extent(cs, label_baseline(x, y, look.content, cs), look.label);
    return r;
}

void BoardPainter::_classify(const BoardCells &cells, int cs, qreal ratio, const CellImages &images,
                             bool cross_hairs, const QRect &cells_wanted) {
    const int w = cells.w, h = cells.h;
    _kinds.assign(static_cast<size_t>(w) * h, BARE);
    // What earlier cells in scan order draw into: a label reaching into the next cell, a big
    // spider's 2 × 2 cells. Such a cell shows more than its own item over the bare board.
    _reached.assign(static_cast<size_t>(cells.draw_w) * cells.draw_h, false);
    for (int y = 0; y < cells.draw_h; ++y)
        for (int x = 0; x < cells.draw_w; ++x) {
            const CellLook &look = cells.at(x, y);
            if (!look.labelled && !is_big_spider(look.content))
                continue;
            if (look.content == CellType::EMPTY || !images.pixmap(look.content, ratio))
                continue;
            const QRect reach = extent(x, y, look, cs);
            const int x0 = std::max(0, floor_div(reach.left(), cs));
            const int x1 = std::min(cells.draw_w - 1, floor_div(reach.right(), cs));
            const int y0 = std::max(y, floor_div(reach.top(), cs));
            const int y1 = std::min(cells.draw_h - 1, floor_div(reach.bottom(), cs));
            for (int ry = y0; ry <= y1; ++ry)
                for (int rx = x0; rx <= x1; ++rx)
                    if (ry > y || rx > x)
                        _reached[static_cast<size_t>(ry) * cells.draw_w + rx] = true;
        }
    // Cells outside those wanted stay bare: their own pixels are not drawn, and whatever they
    // draw into the wanted ones is drawn over the board there.
    const int mx = floor_div(w * cs, 2), my = floor_div(h * cs, 2);
    const QRect looked = cells_wanted & QRect(0, 0, cells.draw_w, cells.draw_h);
    for (int y = looked.top(); y <= looked.bottom(); ++y)
        for (int x = looked.left(); x <= looked.right(); ++x) {
            const CellLook &look = cells.at(x, y);
            quint8 &kind = _kinds[static_cast<size_t>(y) * w + x];
            // An opaque ground hides everything beneath it.
            if (look.ground != CellType::EMPTY && images.opaque(look.ground, ratio)) {
                kind = COVERED;
                continue;
            }
            const bool crossed = cross_hairs && ((mx >= x * cs && mx < x * cs + cs) ||
                                                 (my >= y * cs && my < y * cs + cs));
            if ((look.ground == CellType::EMPTY || !images.pixmap(look.ground, ratio)) &&
                look.content != CellType::EMPTY && !is_big_spider(look.content) && !crossed &&
                !_reached[static_cast<size_t>(y) * cells.draw_w + x] &&
                images.pixmap(look.content, ratio))
                kind = TILE;
        }
}

void BoardPainter::_paint_bare_board(QPainter &painter, int w, int h, int cs, bool cross_hairs,
                                     const QRect &cells_wanted) {
    const auto bare = [&](int x, int y) { return _kinds[static_cast<size_t>(y) * w + x] == BARE; };
    const int left = cells_wanted.left(), right = cells_wanted.right();
    const int top = cells_wanted.top(), bottom = cells_wanted.bottom();
    // The cells that need the bare board, as runs of a row; runs alike in consecutive rows are
    // filled as one rectangle.
    std::vector<QRect> open, next;
    const auto flush = [&](const QRect &r) {
        if (!r.isNull())
            painter.fillRect(cell_pixels(r, cs), BOARD_COLOUR);
    };
    for (int y = top; y <= bottom; ++y) {
        next.clear();
        for_each_run(
            left, right, [&](int x) { return bare(x, y); },
            [&](int first, int last) {
                QRect run(first, y, last - first + 1, 1);
                for (QRect &o : open)
                    if (o.left() == run.left() && o.right() == run.right())
                        run = std::exchange(o, QRect()).adjusted(0, 0, 0, 1);
                next.push_back(run);
            });
        std::for_each(open.begin(), open.end(), flush);
        std::swap(open, next);
    }
    std::for_each(open.begin(), open.end(), flush);

    // A cell's own grid lines are its left column and top row; the board's right and bottom
    // edges belong to no cell.
    CrispLines lines(painter);
    for (int x = left; x <= right; ++x)
        for_each_run(
            top, bottom, [&](int y) { return bare(x, y); },
            [&](int first, int last) {
                lines.vertical(x * cs, first * cs, last * cs + cs - 1, Qt::black);
            });
    if (right == w - 1)
        lines.vertical(w * cs, 0, h * cs, Qt::black);
    for (int y = top; y <= bottom; ++y)
        for_each_run(
            left, right, [&](int x) { return bare(x, y); },
            [&](int first, int last) {
                lines.horizontal(first * cs, last * cs + cs - 1, y * cs, Qt::black);
            });
    if (bottom == h - 1)
        lines.horizontal(0, w * cs, h * cs, Qt::black);
    if (cross_hairs)
        paint_cross_hairs(lines, w, h, cs);
}

void BoardPainter::paint(QPainter &painter, const BoardCells &cells, int cs,
                         const CellImages &images, bool cross_hairs, const QRegion *region) {
    if (!cells.has_grids)
        return;
    const int w = cells.w, h = cells.h;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A whole paint draws everything, also what lies beyond the view's edges. A partial one
    // draws whatever may reach into the region; one pixel more on each side takes in the
    // device pixels that a cell shares with its neighbour at fractional ratios.
    const QRect area = region ? region->boundingRect().adjusted(-1, -1, 1, 1) : QRect();
    const auto wanted = [&](const QRect &r) { return !region || r.intersects(area); };

    // Where the painter's pixels are whole device pixels, the bare board is drawn only where
    // it shows: cells under an opaque ground leave it out, and cells with nothing but their
    // own item are drawn whole from a kept picture.
    const bool tiles = CellTiles::usable_for(painter);
    if (tiles) {
        QRect wanted_cells(0, 0, w, h);
        if (region)
            wanted_cells &=
                QRect(QPoint(floor_div(area.left(), cs), floor_div(area.top(), cs)),
                      QPoint(floor_div(area.right(), cs), floor_div(area.bottom(), cs)));
        _tiles.begin(cs, static_cast<int>(ratio), images);
        _classify(cells, cs, ratio, images, cross_hairs, wanted_cells);
        _paint_bare_board(painter, w, h, cs, cross_hairs, wanted_cells);
    } else {
        _kinds.clear();
        _paint_whole_bare_board(painter, w, h, cs, cross_hairs, wanted);
    }

    for (int y = 0; y < cells.draw_h; ++y)
        for (int x = 0; x < cells.draw_w; ++x) {
            const CellType ground = cells.at(x, y).ground;
            if (ground == CellType::EMPTY)
                continue;
            const QRect target(x * cs, y * cs, cs, cs);
            if (!wanted(target))
                continue;
            if (const QPixmap *pixmap = images.pixmap(ground, ratio))
                draw_cell_image(painter, *pixmap, ground, target);
        }

    // The label colour is set only when it changes: drawing images does not use the pen.
    std::optional<QColor> pen;
    for (int y = 0; y < cells.draw_h; ++y)
        for (int x = 0; x < cells.draw_w; ++x) {
            const CellLook &look = cells.at(x, y);
            if (look.content == CellType::EMPTY)
                continue;
            const QPixmap *pixmap = images.pixmap(look.content, ratio);
            if (!pixmap || !wanted(extent(x, y, look, cs)))
                continue;
            if (tiles && _kinds[static_cast<size_t>(y) * w + x] == TILE) {
                _tiles.draw(painter, QPoint(x * cs, y * cs), look.content);
            } else {
                const int span = is_big_spider(look.content) ? 2 * cs : cs;
                draw_cell_image(painter, *pixmap, look.content, QRect(x * cs, y * cs, span, span));
            }
            if (_colour_letters)
                _marks.draw(painter, QRect(x * cs, y * cs, cs, cs), look.content);
            if (!look.labelled)
                continue;
            QColor colour = LABEL_RED;
            if (!is_spawner(look.content)) {
                const Rgb c = EXIT_COLOR(look.content);
                colour = QColor(c.r, c.g, c.b);
            }
            if (pen != colour) {
                painter.setPen(colour);
                pen = colour;
            }
            _labels.draw(painter, cs, label_baseline(x, y, look.content, cs), look.label);
        }
    if (pen)
        painter.setPen(Qt::black);
}

void BoardPainter::_paint_whole_bare_board(QPainter &painter, int w, int h, int cs,
                                           bool cross_hairs,
                                           const std::function<bool(const QRect &)> &wanted) {
    painter.fillRect(0, 0, w * cs, h * cs, BOARD_COLOUR);
    // The grid lines are one pixel wide and cover both end points, as a one-pixel pen draws
    // them; filled as rectangles they cost a fraction of stroking.
    CrispLines lines(painter);
    for (int x = 0; x <= w; ++x)
        if (wanted(QRect(x * cs, 0, 1, h * cs + 1)))
            lines.vertical(x * cs, 0, h * cs, Qt::black);
    for (int y = 0; y <= h; ++y)
        if (wanted(QRect(0, y * cs, w * cs + 1, 1)))
            lines.horizontal(0, w * cs, y * cs, Qt::black);
    if (cross_hairs)
        paint_cross_hairs(lines, w, h, cs);
}

} // namespace level_widget
