/*
 * Paints the palette into a kept pixmap and copies that to the view until something it depends on
 * changes. PaletteCache::draw compares the arguments, the device pixel ratio and the image
 * generation with those of the last painting, and calls paint_palette only on a difference. The
 * area function gives both the pixmap's size and its place in the view, so it must cover every
 * pixel that paint_palette sets.
 */
#include "view/palette_cache.h"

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
// The red frame of the current entry: two pixels outside the slot, three pixels wide.
constexpr int FRAME_REACH = 2 + 2;

// Rounds up, so a part-filled last row counts: 10 entries in 4 columns give 13 / 4 = 3 rows. The
// width w must not be 0.
int palette_rows(int w) { return (PLACEABLE_COUNT + w - 1) / w; }

} // namespace

void paint_palette(QPainter &painter, int cs, int w, int h, CellType current) {
    const PaletteGeometry palette(cs, w, h);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.fillRect(0, palette.top(), w * cs,
                     std::max(PALETTE_FILL_ROWS * cs, palette_rows(w) * (cs + 1)), PALETTE_COLOUR);
    for (int n = 0; n < PLACEABLE_COUNT; ++n) {
        const CellType kind = PLACEABLE_TYPES[n];
        const QRect slot = palette.entry_rect(n);
        if (const QPixmap *pixmap = get_pixmap(kind, ratio)) {
            const int source = (is_any_spider(kind) ? 2 : 1) * NATIVE_CELL_SIZE;
            // The source rectangle counts the pixmap's own pixels, so the logical size is
            // multiplied by its ratio. The two-cell spider images are shrunk into one slot.
            const int scaled = qRound(source * pixmap->devicePixelRatio());
            painter.drawPixmap(slot, *pixmap, QRect(0, 0, scaled, scaled));
        }
        if (kind == current) {
            painter.setPen(QPen(FRAME_RED, 3));
            painter.drawRect(slot.x() - 2, slot.y() - 2, cs + 4, cs + 4);
            painter.setPen(QPen(Qt::black, 1));
        } else {
            CrispLines(painter).outline(slot.x(), slot.y(), cs, Qt::black);
        }
    }
}

QRect PaletteCache::area(int cs, int w, int h) {
    const int key_y = PaletteGeometry(cs, w, h).top();
    const int rows_height = std::max(PALETTE_FILL_ROWS * cs, palette_rows(w) * (cs + 1));
    // The reach is added on both sides, hence twice in the size. On the right the red line is
    // centred at cs + 2 and covers up to cs + 3, the fourth pixel past the slot.
    return QRect(-FRAME_REACH, key_y - FRAME_REACH, w * cs + 2 * FRAME_REACH,
                 rows_height + 2 * FRAME_REACH);
}

void PaletteCache::draw(QPainter &painter, int cs, int w, int h, CellType current) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRect where = area(cs, w, h);
    if (_pixmap.isNull() || cs != _cs || w != _w || h != _h || current != _current ||
        ratio != _ratio || images_generation() != _images) {
        _pixmap = QPixmap(where.size() * ratio);
        // Must be set before the painter opens: paint_palette reads the ratio from its device to
        // choose images, and it keeps the drawing in logical pixels.
        _pixmap.setDevicePixelRatio(ratio);
        _pixmap.fill(Qt::transparent);
        QPainter p(&_pixmap);
        // Moves the area's corner, which has a negative x, to the pixmap's origin.
        p.translate(-where.topLeft());
        paint_palette(p, cs, w, h, current);
        p.end();
        _cs = cs;
        _w = w;
        _h = h;
        _current = current;
        _ratio = ratio;
        _images = images_generation();
    }
    painter.drawPixmap(where.topLeft(), _pixmap);
}

} // namespace level_widget
