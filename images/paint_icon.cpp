#include "images/paint_icon.h"

#include "images/paint_creatures.h"
#include "images/paint_items.h"

namespace cell_art {

QString editor_icon_file(int size) { return QStringLiteral("varnisk-editor-%1.png").arg(size); }

void draw_editor_icon(QPainter &p, qreal edge) {
    p.save();
    // Everything below is drawn in a 60-pixel square, the edge of a cell picture.
    p.scale(edge / CELL, edge / CELL);

    // The tile: a rounded square of grass, lit from the upper left.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 56, 56), 11, 11);
    QLinearGradient grass(QPointF(2, 2), QPointF(58, 58));
    grass.setColorAt(0, QColor(120, 190, 84));
    grass.setColorAt(1, QColor(46, 118, 52));
    fill_outlined(p, tile, grass, QColor(28, 72, 32), 1.6);

    // The arrow heads to the upper right, a little smaller than on a cell so that its point
    // stays inside the tile.
    p.save();
    p.translate(30, 30);
    p.rotate(45);
    p.scale(0.86, 0.86);
    p.translate(-30, -30);
    draw_arrow(p, QColor(250, 248, 240), Direction::UP);
    // The ant walks up the shaft towards the point.
    draw_ant(p, QPointF(30, 37), 25, Direction::UP, QColor(70, 36, 22));
    p.restore();
    p.restore();
}

} // namespace cell_art
