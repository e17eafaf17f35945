/*
 * Paints each ground tile in layers: a shaded base over the whole square, then texture on top. The
 * scattered parts take their places and sizes from a Dice created in each function, in the order
 * of its calls, so a draw added or moved shifts the ones after it.
 */
#include "images/paint_ground.h"

#include <cmath>

namespace cell_art {

namespace {

// Fills the whole tile in the base colour, a little lighter at the top left.
void lay_tile(QPainter &p, const QColor &base) {
    QLinearGradient g(0, 0, CELL, CELL);
    g.setColorAt(0, mix(base, Qt::white, 0.1));
    g.setColorAt(1, mix(base, Qt::black, 0.1));
    p.fillRect(QRectF(0, 0, CELL, CELL), g);
}

} // namespace

void draw_sand(QPainter &p) {
    const QColor sand(228, 202, 146);
    lay_tile(p, sand);
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 4; ++row) {
        const qreal y = 9 + row * 14;
        QPainterPath ripple;
        // Four arcs of 16 run from x = -2 to x = 62, past both edges, so no line ends inside the
        // tile. The rows lie at y = 9, 23, 37 and 51, the odd ones with flatter arcs.
        ripple.moveTo(-2, y);
        for (int k = 0; k < 4; ++k) {
            const qreal x = -2 + k * 16;
            ripple.quadTo(x + 8, y - 4 + (row % 2) * 2, x + 16, y);
        }
        p.setPen(QPen(sand.darker(118), 1.6));
        p.drawPath(ripple);
        p.setPen(QPen(with_alpha(Qt::white, 90), 1));
        p.drawPath(ripple.translated(0, 1.6));
    }
    p.restore();
    Dice dice(3);
    specks(p, dice, QRectF(0, 0, CELL, CELL), 90, 0.4, 0.9, sand.darker(140), sand.lighter(115));
}

void draw_mud(QPainter &p) {
    const QColor mud(92, 60, 38);
    lay_tile(p, mud);
    Dice dice(17);
    for (int i = 0; i < 6; ++i) {
        const QPointF at(dice.uniform(6, 54), dice.uniform(6, 54));
        const qreal r = dice.uniform(6, 11);
        fill_outlined(p, blob(at, r, 0.2, 4, dice.uniform(0, 6)), mud.darker(130), QColor(), 0);
    }
    // The puddles have fixed places and lie over the random patches. Each is flattened to 0.55 of
    // its width: radius 7 gives 14 by 7.7.
    for (const auto &[at, r] : {std::pair{QPointF(20, 18), 7.0}, std::pair{QPointF(42, 40), 8.0},
                                std::pair{QPointF(14, 46), 4.5}}) {
        fill_outlined(p, ellipse_path(at, r, r * 0.55), QColor(60, 38, 24), QColor(), 0);
        shine(p, at + QPointF(-r * 0.3, -r * 0.15), r * 0.5, r * 0.2, 150);
    }
    specks(p, dice, QRectF(0, 0, CELL, CELL), 40, 0.5, 1.1, mud.darker(150), mud.lighter(130));
}

void draw_grass(QPainter &p) {
    const QColor grass(74, 140, 48);
    lay_tile(p, grass);
    Dice dice(23);
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 110; ++i) {
        // Roots may lie just outside the tile, so that blades also cover its borders.
        const QPointF root(dice.uniform(-2, 62), dice.uniform(4, 64));
        const qreal height = dice.uniform(5, 10);
        const qreal lean = dice.uniform(-3.5, 3.5);
        QPainterPath blade;
        blade.moveTo(root);
        // The control point takes most of the height but little of the lean, so a blade rises
        // almost straight and bends near its tip.
        blade.quadTo(root + QPointF(lean * 0.2, -height * 0.6), root + QPointF(lean, -height));
        p.setPen(QPen(mix(grass.darker(135), QColor(170, 220, 100), dice.uniform(0, 1)), 1.3,
                      Qt::SolidLine, Qt::RoundCap));
        p.drawPath(blade);
    }
    p.restore();
}

} // namespace cell_art
