/*
 * Paints the palette in view coordinates and keeps nothing between calls. The background goes down
 * first, then the entries in PLACEABLE_TYPES order, each placed by PaletteGeometry and framed
 * after its image. The painter is not saved, so a caller that needs its pen must save it.
 */
#include "view/palette_painting.h"

#include "view/cell_images.h"
#include "view/crisp_lines.h"
#include "view/palette_geometry.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

const QColor PALETTE_COLOUR(230, 204, 179);
const QColor FRAME_RED(255, 0, 0);
constexpr int PALETTE_FILL_ROWS = 6;

int palette_rows(int w) { return (PLACEABLE_COUNT + w - 1) / w; }

} // namespace

void paint_palette(QPainter &painter, int cs, int w, int h, CellType current) {
    const PaletteGeometry palette(cs, w, h);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The fill is at least six cells high: with cs 40, two rows need only 82 pixels but 240 are
    // filled.
    painter.fillRect(0, palette.top(), w * cs,
                     std::max(PALETTE_FILL_ROWS * cs, palette_rows(w) * (cs + 1)), PALETTE_COLOUR);
    for (int n = 0; n < PLACEABLE_COUNT; ++n) {
        const CellType kind = PLACEABLE_TYPES[n];
        const QRect slot = palette.entry_rect(n);
        // An entry without an image still gets its frame, so its slot stays visible.
        if (const QPixmap *pixmap = get_pixmap(kind, ratio))
            draw_cell_image(painter, *pixmap, kind, slot);
        if (kind == current) {
            painter.setPen(QPen(FRAME_RED, 3));
            painter.drawRect(slot.x() - 2, slot.y() - 2, cs + 4, cs + 4);
            painter.setPen(QPen(Qt::black, 1));
        } else {
            CrispLines(painter).outline(slot.x(), slot.y(), cs, Qt::black);
        }
    }
}

} // namespace level_widget
