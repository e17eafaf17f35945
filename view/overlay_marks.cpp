/*
 * Draws marks over the board, turning cell coordinates into pixels by the cell size. The floating
 * block is painted only where it lies on the board, and that part then gets the outline. Both
 * functions leave the painter's state as they found it.
 */
#include "view/overlay_marks.h"

#include "view/board_look.h"
#include "view/cell_images.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace level_widget {

using namespace cell_types;

void draw_cells_outline(QPainter &painter, const QRect &cells, int cs, bool dashed) {
    if (cells.isEmpty())
        return;
    const QRect r = cell_pixels(cells, cs);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The wide white line goes first, so that white stays visible beside the thin black one and in
    // the gaps between dashes.
    painter.setPen(QPen(Qt::white, 3));
    painter.drawRect(r);
    QPen dark(Qt::black, 1, dashed ? Qt::DashLine : Qt::SolidLine);
    painter.setPen(dark);
    painter.drawRect(r);
    painter.restore();
}

void draw_floating_block(QPainter &painter, const CellBlock &block, const QPoint &at, int cs,
                         const QRect &board, const CellImages &images) {
    const QRect cells = QRect(at, QSize(block.width, block.height)) & board;
    if (cells.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.save();
    // The loops also visit cells off the board; this clip cuts them away.
    painter.setClipRect(cell_pixels(cells, cs), Qt::IntersectClip);
    painter.setOpacity(0.8);
    // The block replaces whole cells: the board colour first, then the ground, then the content.
    for (const int layer : {0, 1, 2})
        for (int y = 0; y < block.height; ++y)
            for (int x = 0; x < block.width; ++x) {
                const QRect target((at.x() + x) * cs, (at.y() + y) * cs, cs, cs);
                if (layer == 0) {
                    painter.fillRect(target, BOARD_COLOUR);
                    continue;
                }
                const int i = block.index(x, y);
                const CellType kind = layer == 1 ? block.ground[i] : block.content[i];
                const QPixmap *pixmap =
                    kind == CellType::EMPTY ? nullptr : images.pixmap(kind, ratio);
                if (!pixmap)
                    continue;
                // A big spider covers two by two cells from its top left one: 40 pixels square at
                // cs 20. As each layer is finished for the whole block first, no neighbour's
                // ground covers it.
                const int span = is_big_spider(kind) ? 2 * cs : cs;
                draw_cell_image(painter, *pixmap, kind, QRect(target.topLeft(), QSize(span, span)));
            }
    painter.restore();
    draw_cells_outline(painter, cells, cs, false);
}

} // namespace level_widget
