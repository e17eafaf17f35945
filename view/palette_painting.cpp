#include "view/palette_painting.h"

#include "view/cell_images.h"
#include "view/colour_marks.h"
#include "view/crisp_lines.h"
#include "view/palette_geometry.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace level_widget {

using namespace cell_types;

namespace {

const QColor PALETTE_COLOUR(230, 204, 179);
const QColor FRAME_RED(255, 0, 0);
constexpr int PALETTE_FILL_ROWS = 6;

int palette_rows(int w) { return (PLACEABLE_COUNT + w - 1) / w; }

} // namespace

void paint_palette(QPainter &painter, int cs, int w, int h, CellType current,
                   const CellImages &images, ColourMarks *marks) {
    const PaletteGeometry palette(cs, w, h);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const auto fill = [&] {
        painter.fillRect(0, palette.top(), w * cs,
                         std::max(PALETTE_FILL_ROWS * cs, palette_rows(w) * (cs + 1)),
                         PALETTE_COLOUR);
    };
    // One entry as the palette draws it, in turn after the entries before it.
    const auto paint_entry = [&](int n) {
        const CellType kind = PLACEABLE_TYPES[n];
        const QRect slot = palette.entry_rect(n);
        if (const QPixmap *pixmap = images.pixmap(kind, ratio))
            draw_cell_image(painter, *pixmap, kind, slot);
        if (marks)
            marks->draw(painter, slot, kind);
        if (kind == current) {
            painter.setPen(QPen(FRAME_RED, 3));
            painter.drawRect(slot.x() - 2, slot.y() - 2, cs + 4, cs + 4);
            painter.setPen(QPen(Qt::black, 1));
        } else {
            CrispLines(painter).outline(slot.x(), slot.y(), cs, Qt::black);
        }
    };
    fill();
    if (ratio != std::floor(ratio)) {
        for (int n = 0; n < PLACEABLE_COUNT; ++n)
            paint_entry(n);
        return;
    }

    // At a whole ratio the same pixels come quicker: the images first, then every black frame
    // at once as the lines of a grid. Only around the current entry, whose red frame overlaps
    // its neighbours, does the order matter: there the entries are drawn again in turn.
    const int c = placeable_index(current);
    QRect near;
    if (c >= 0) {
        const QRect slot = palette.entry_rect(c);
        near = QRect(slot.x() - cs, slot.y() - cs - 1, 3 * cs + 1, 3 * cs + 3);
    }
    for (int n = 0; n < PLACEABLE_COUNT; ++n) {
        const QRect slot = palette.entry_rect(n);
        if (near.contains(slot))
            continue;
        const CellType kind = PLACEABLE_TYPES[n];
        if (const QPixmap *pixmap = images.pixmap(kind, ratio))
            draw_cell_image(painter, *pixmap, kind, slot);
        if (marks)
            marks->draw(painter, slot, kind);
    }
    {
        // The frames of all entries but the current one: each is the outline of its square,
        // its right and bottom sides one pixel beyond it.
        CrispLines lines(painter);
        const int rows = palette_rows(w);
        const auto framed = [&](int column, int row) {
            const int n = row * w + column;
            return column >= 0 && column < w && n < PLACEABLE_COUNT && n != c;
        };
        for (int row = 0; row < rows; ++row) {
            const int y = palette.entry_rect(row * w).y();
            for (int column = 0; column < w; ++column) {
                if (!framed(column, row))
                    continue;
                int end = column;
                while (framed(end + 1, row))
                    ++end;
                lines.horizontal(column * cs, end * cs + cs, y, Qt::black);
                lines.horizontal(column * cs, end * cs + cs, y + cs, Qt::black);
                column = end;
            }
        }
        for (int edge = 0; edge <= w; ++edge) {
            const auto at_edge = [&](int row) {
                return framed(edge - 1, row) || framed(edge, row);
            };
            for (int row = 0; row < rows; ++row) {
                if (!at_edge(row))
                    continue;
                int end = row;
                while (end + 1 < rows && at_edge(end + 1))
                    ++end;
                lines.vertical(edge * cs, palette.entry_rect(row * w).y(),
                               palette.entry_rect(end * w).y() + cs, Qt::black);
                row = end;
            }
        }
    }
    if (c < 0)
        return;
    painter.save();
    painter.setClipRect(near, Qt::IntersectClip);
    fill();
    for (int n = 0; n < PLACEABLE_COUNT; ++n)
        if (palette.entry_rect(n).adjusted(-4, -4, 5, 5).intersects(near))
            paint_entry(n);
    painter.restore();
}

} // namespace level_widget
