/*
 * Paints the eraser pictures from back to front: first the crumbs or the pair of layer plates,
 * then the eraser block over them. The empty tile is a single dashed outline.
 */
#include "images/paint_tools.h"

namespace cell_art {

namespace {

// A pink and blue eraser lying at a slant, its rubber end towards the lower left.
void draw_eraser_block(QPainter &p, QPointF centre, qreal scale) {
    p.save();
    p.translate(centre);
    p.rotate(-35);
    p.scale(scale, scale);
    const QColor rubber(242, 128, 150);
    const QColor sleeve(70, 112, 206);
    const auto [top, side] = draw_slab(p, QRectF(-20, -11, 40, 16), 5, 4, rubber, 1.8);
    QPainterPath band;
    // The height of 21 covers the 16 of the top face and the 5 of the front side, so one rectangle
    // yields the sleeve on both.
    band.addRect(QRectF(4, -11, 16, 21));
    p.save();
    p.setClipPath(top.united(side));
    fill_outlined(p, band.intersected(top), lit(QRectF(4, -11, 16, 16), sleeve), QColor(), 0);
    fill_outlined(p, band.intersected(side.subtracted(top)), sleeve.darker(135), QColor(), 0);
    p.restore();
    // The sleeve has painted over part of the top face's outline, so that is stroked once more.
    fill_outlined(p, top, Qt::NoBrush, outline_of(rubber), 1.8);
    p.restore();
}

QPainterPath layer_plate(QPointF centre) {
    QPainterPath plate;
    plate.addPolygon(QPolygonF{centre + QPointF(-17, 0), centre + QPointF(0, -8.5),
                               centre + QPointF(17, 0), centre + QPointF(0, 8.5)});
    plate.closeSubpath();
    return plate;
}

// Two stacked plates, the cleared one filled in bright yellow.
void draw_layers(QPainter &p, bool top_cleared) {
    const QColor marked(255, 208, 50);
    const QColor plain(255, 255, 255, 120);
    const QColor line(40, 34, 30);
    // The lower plate goes first because the two overlap: it begins at y = 39.5, and the upper one
    // reaches down to 46.5.
    fill_outlined(p, layer_plate(QPointF(40, 48)), top_cleared ? plain : marked, line, 1.8);
    fill_outlined(p, layer_plate(QPointF(40, 38)), top_cleared ? marked : plain, line, 1.8);
}

void draw_crumbs(QPainter &p) {
    // A fixed seed scatters the crumbs the same way on every run.
    Dice dice(29);
    specks(p, dice, QRectF(6, 44, 22, 10), 7, 1.0, 1.8, QColor(242, 128, 150),
           QColor(200, 90, 110));
}

} // namespace

void draw_eraser(QPainter &p, EraserReach reach) {
    if (reach == EraserReach::EVERYTHING) {
        draw_crumbs(p);
        draw_eraser_block(p, QPointF(31, 28), 1.2);
        return;
    }
    draw_layers(p, reach == EraserReach::ITEMS);
    draw_eraser_block(p, QPointF(21, 19), 0.85);
}

void draw_empty(QPainter &p) {
    // With a pen one unit wide, the half-unit offset puts the straight sides on whole pixels at
    // normal scale, 3 pixels in from each edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1, Qt::DashLine));
    p.drawRoundedRect(QRectF(3.5, 3.5, 53, 53), 6, 6);
}

} // namespace cell_art
