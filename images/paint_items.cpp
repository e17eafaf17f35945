/*
 * Paints the items of a cell from simple outlines, laid from the bottom up: shadow, body, then
 * details. Arrow and spawner outlines are defined pointing up, and the path is turned rather than
 * the painter, so shadows and shading are applied after the turn. The trap also serves as the
 * inner part of the no-trap sign, and the spawner carries the ant from the creature drawings.
 */
#include "images/paint_items.h"

#include "images/paint_creatures.h"

#include <cmath>

namespace cell_art {

namespace {

const QPointF MIDDLE(CELL / 2, CELL / 2);

// Angle 0 points up and angles grow clockwise, as y runs downwards: radius 8 at a quarter turn
// lies 8 to the right of the centre.
QPointF polar(QPointF centre, qreal radius, qreal radians) {
    return centre + QPointF(radius * std::sin(radians), -radius * std::cos(radians));
}

QPainterPath polygon_path(const QPolygonF &corners) {
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

// Pointing up, filling most of the square.
QPainterPath arrow_shape() {
    return polygon_path(
        QPolygonF{{30, 4}, {55, 29}, {41, 29}, {41, 55}, {19, 55}, {19, 29}, {5, 29}});
}

// A dark hole in a raised collar.
void draw_hole(QPainter &p, QPointF centre, qreal rx, qreal ry, const QColor &collar) {
    // Drawn first and larger than the hole, so it shows as a ring. The shift by 1 leaves 2 of it
    // above the hole and 4 below, which makes the front edge look nearer.
    fill_lit(p, ellipse_path(centre + QPointF(0, 1), rx + 5, ry + 3), collar, 1.6);
    QRadialGradient dark(centre + QPointF(0, -ry * 0.3), rx);
    dark.setColorAt(0, QColor(18, 10, 6));
    dark.setColorAt(0.7, QColor(40, 26, 16));
    dark.setColorAt(1, QColor(78, 54, 34));
    fill_outlined(p, ellipse_path(centre, rx, ry), dark, outline_of(collar), 1.2);
}

} // namespace

void draw_anthill(QPainter &p, const QColor &colour, const QColor &label) {
    const QColor soil = backdrop_for(colour, label);
    ground_shadow(p, QRectF(2, 45, 56, 14));
    QPainterPath mound;
    mound.moveTo(3, 51);
    mound.cubicTo(6, 22, 17, 6, 30, 6);
    mound.cubicTo(43, 6, 54, 22, 57, 51);
    mound.quadTo(30, 58, 3, 51);
    fill_lit(p, mound, soil, 2.2);
    p.save();
    // The specks are spread over the bounding rectangle, and the clip keeps them off its corners.
    // It has to be lifted before the hole is drawn, because the collar reaches y = 5.5, above the
    // mound's top at 6.
    p.setClipPath(mound);
    Dice dice(11);
    specks(p, dice, mound.boundingRect(), 46, 0.7, 1.5, mix(soil, Qt::white, 0.4),
           mix(soil, Qt::black, 0.4));
    p.restore();
    draw_hole(p, QPointF(30, 11), 8, 3.5, colour);
}

void draw_paint_splotch(QPainter &p, const QColor &paint) {
    QPainterPath splash = blob(QPointF(30, 31), 18, 0.2, 7, 0.5, 56);
    const struct {
        QPointF at;
        qreal r;
    } drops[] = {{{51, 11}, 3.6}, {{8, 50}, 3.0}, {{53, 47}, 2.6}, {{9, 12}, 2.2}, {{31, 55}, 1.8}};
    // The drops join the splash in one path, so a single fill covers them all.
    for (const auto &drop : drops)
        splash.addEllipse(drop.at, drop.r, drop.r);
    fill_lit(p, splash, paint, 2);
    shine(p, QPointF(23, 22), 7, 4.5, 170);
}

void draw_trap(QPainter &p, const QColor &colour) {
    ground_shadow(p, QRectF(5, 9, 52, 52));
    const QColor steel(150, 150, 146);
    // The side plates go under the ring, which reaches from x = 7 to x = 53 and covers their inner
    // ends.
    for (qreal x : {1.0, 50.0})
        fill_lit(p, polygon_path(QRectF(x, 25, 9, 10)), steel, 1.4);
    const QPainterPath jaws = ellipse_path(MIDDLE, 23, 23).subtracted(ellipse_path(MIDDLE, 15, 15));
    fill_lit(p, jaws, colour, 2);
    QPainterPath teeth;
    const int count = 12;
    for (int i = 0; i < count; ++i) {
        // Teeth stand 30 degrees apart and are about 25 wide at the base, so small gaps remain.
        // The bases at 15.5 overlap the ring's inner edge at 15, and the tips at 8 stay clear of
        // the centre plate of radius 5.
        const qreal a = 2 * M_PI * i / count;
        teeth.addPolygon(QPolygonF{polar(MIDDLE, 15.5, a - 0.22), polar(MIDDLE, 8, a),
                                   polar(MIDDLE, 15.5, a + 0.22)});
        teeth.closeSubpath();
    }
    fill_outlined(p, teeth, QColor(238, 238, 232), QColor(60, 60, 60), 1.1);
    fill_lit(p, ellipse_path(MIDDLE, 5, 5), steel, 1.4);
}

void draw_no_trap(QPainter &p, const QColor &colour) {
    p.save();
    // Scaling about the middle brings the ring's radius from 23 to 18.4, inside the sign's circle.
    p.translate(MIDDLE);
    p.scale(0.8, 0.8);
    p.translate(-MIDDLE);
    draw_trap(p, colour);
    p.restore();
    QPainterPath sign = ellipse_path(MIDDLE, 25, 25);
    // A new subpath for the bar from upper left to lower right; moveTo keeps it from being joined
    // to the circle.
    sign.moveTo(polar(MIDDLE, 25, -M_PI / 4));
    sign.lineTo(polar(MIDDLE, 25, 3 * M_PI / 4));
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 235), 8.5, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(sign);
    p.setPen(QPen(QColor(36, 32, 30), 5, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(sign);
    p.restore();
}

void draw_arrow(QPainter &p, const QColor &colour, Direction d) {
    const QPainterPath shape = turned(arrow_shape(), d, CELL);
    p.save();
    // The offset is applied to the turned shape, so the shadow falls to the lower right for every
    // direction.
    p.translate(1.5, 2);
    fill_outlined(p, shape, QColor(0, 0, 0, 70), QColor(0, 0, 0, 70), 3);
    p.restore();
    fill_lit(p, shape, colour, 2.6);
}

void draw_spawner(QPainter &p, Direction d) {
    const QPointF up_centre(30, 33);
    // The centre is turned along with the plate, so that the inner ring and the ant stay in its
    // round part: a quarter turn clockwise takes (30, 33) to (27, 30).
    const QPointF centre = turned(up_centre, d, CELL);
    const QPainterPath plate =
        turned(ellipse_path(up_centre, 21, 21)
                   .united(polygon_path(QPolygonF{{30, 1}, {45.5, 21}, {14.5, 21}})),
               d, CELL);
    ground_shadow(p, plate.boundingRect().translated(1, 4), 60);
    const QColor rim(90, 58, 30);
    fill_outlined(p, plate, lit(plate.boundingRect(), QColor(238, 226, 196)), rim, 2.5);
    p.save();
    p.setPen(QPen(with_alpha(rim, 90), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 16, 16);
    p.restore();
    draw_ant(p, centre, 29, d, QColor(38, 26, 20));
}

} // namespace cell_art
