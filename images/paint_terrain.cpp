/*
 * Paints each fixture in layers at fixed coordinates, where the order of the calls is the depth
 * order: later fills cover earlier ones, and lines and highlights go on near the end. The leaf and
 * its hole share one outline, and the gem and the crater's socket share one set of corners at
 * different scales, so changing either shape changes both pictures. Each painter leaves the pen,
 * brush, clip and transform as it found them, and nothing is kept between calls.
 */
#include "images/paint_terrain.h"

#include <cmath>

namespace cell_art {

namespace {

// Tip at the upper right, stem end at the lower left.
QPainterPath leaf_outline() {
    QPainterPath leaf;
    // The first curve bulges to the upper left on its way to the tip at (54, 6), and the second
    // returns on the lower right. The stem and veins in draw_leaf are placed by hand against these
    // points.
    leaf.moveTo(12, 48);
    leaf.cubicTo(6, 24, 26, 6, 54, 6);
    leaf.cubicTo(54, 34, 36, 54, 12, 48);
    leaf.closeSubpath();
    return leaf;
}

// Corners of a cut gem seen from the side: table, girdle and point.
struct GemCorners {
    QPointF crown_left, table_left, table_right, crown_right, point;
};

// The offsets span 42 units each way around the centre before scaling. At scale 1.15 around (30,
// 30) the left crown corner is (5.85, 20.8) and the point is (30, 55.3), which fits the square.
GemCorners gem_corners(QPointF centre, qreal scale) {
    const auto at = [&](qreal x, qreal y) { return centre + QPointF(x, y) * scale; };
    return {at(-21, -8), at(-11, -20), at(11, -20), at(21, -8), at(0, 22)};
}

QPainterPath gem_outline(const GemCorners &g) {
    QPainterPath path;
    path.addPolygon(QPolygonF{g.crown_left, g.table_left, g.table_right, g.crown_right, g.point});
    // addPolygon leaves the shape open, so closing it is what gives the stroke its last edge, from
    // the point back to the left crown corner.
    path.closeSubpath();
    return path;
}

// With width 0 there is no outline, so neighbouring facets meet directly and the line colour
// passed is not used. draw_gem strokes the edges afterwards.
void fill_facet(QPainter &p, const QPolygonF &corners, const QColor &colour) {
    QPainterPath facet;
    facet.addPolygon(corners);
    facet.closeSubpath();
    fill_outlined(p, facet, colour, QColor(), 0);
}

// A four-pointed glint.
void sparkle(QPainter &p, QPointF at, qreal r) {
    // Long tips at distance r alternate with notches at 0.22 r on both axes; r = 6 puts the
    // notches 1.32 away, which makes the arms thin.
    QPainterPath star;
    star.addPolygon(QPolygonF{at + QPointF(0, -r), at + QPointF(r * 0.22, -r * 0.22),
                              at + QPointF(r, 0), at + QPointF(r * 0.22, r * 0.22),
                              at + QPointF(0, r), at + QPointF(-r * 0.22, r * 0.22),
                              at + QPointF(-r, 0), at + QPointF(-r * 0.22, -r * 0.22)});
    star.closeSubpath();
    fill_outlined(p, star, Qt::white, QColor(), 0);
}

void stroke(QPainter &p, const QPainterPath &path, const QColor &colour, qreal width) {
    p.save();
    // QPainter fills open paths as if they were closed, so without NoBrush a leftover brush would
    // fill the waves, veins and cracks.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

// A round arch standing on the bottom of the cell, springing from y = 30 between left and right.
QPainterPath arch(qreal left, qreal right) {
    const qreal span = right - left;
    QPainterPath path;
    path.moveTo(left, 56);
    path.lineTo(left, 30);
    // The arc is the upper half of a circle whose diameter is the span. It starts at 180 degrees,
    // the left end, and sweeps clockwise over the top. From 4 to 56 the span is 52 and the top
    // lies at y = 4; from 17 to 43 it lies at y = 17.
    path.arcTo(QRectF(left, 30 - span / 2, span, span), 180, -180);
    path.lineTo(right, 56);
    path.closeSubpath();
    return path;
}

} // namespace

void draw_rock(QPainter &p) {
    ground_shadow(p, QRectF(3, 40, 56, 18));
    QPainterPath stone = blob(QPointF(30, 31), 23, 0.09, 5, 1.3, 24);
    const QColor grey(156, 150, 140);
    fill_lit(p, stone, grey, 2.2);
    p.save();
    // The specks are scattered over the bounding rectangle, so the clip is what keeps them off the
    // corners outside the stone. The restore at the end lifts it.
    p.setClipPath(stone);
    // A fixed seed gives the same speckles on every painting.
    Dice dice(5);
    specks(p, dice, stone.boundingRect(), 40, 0.6, 1.4, grey.lighter(130), grey.darker(150));
    QPainterPath cracks;
    cracks.moveTo(20, 14);
    cracks.lineTo(26, 26);
    cracks.lineTo(22, 36);
    // Goes back to the bend at (26, 26) so that the crack forks there.
    cracks.moveTo(26, 26);
    cracks.lineTo(40, 30);
    cracks.lineTo(46, 42);
    stroke(p, cracks, grey.darker(180), 1.4);
    // Stroking the same cracks again in faint white, moved slightly down and right, gives each
    // dark line a lit lower edge. It must follow the dark stroke.
    cracks.translate(0.8, 1);
    stroke(p, cracks, with_alpha(Qt::white, 70), 0.8);
    p.restore();
}

void draw_water(QPainter &p) {
    QPainterPath pool;
    pool.addRoundedRect(QRectF(2, 2, 56, 56), 9, 9);
    QLinearGradient deep(0, 0, 60, 60);
    deep.setColorAt(0, QColor(96, 176, 238));
    deep.setColorAt(1, QColor(28, 86, 178));
    fill_outlined(p, pool, deep, QColor(18, 58, 120), 2);
    QPainterPath waves;
    for (qreal y : {16.0, 30.0, 44.0}) {
        // Staggers the rows: y = 16, 30 and 44 give shifts of 8, 5 and 2, so the waves start at x
        // = 16, 13 and 10.
        const qreal shift = std::fmod(y, 20.0) / 2;
        waves.moveTo(8 + shift, y);
        // The crest and the trough have control points in line with their shared point, so they
        // join without a kink.
        waves.cubicTo(13 + shift, y - 5, 18 + shift, y - 5, 23 + shift, y);
        waves.cubicTo(28 + shift, y + 5, 33 + shift, y + 5, 38 + shift, y);
    }
    stroke(p, waves, with_alpha(Qt::white, 170), 2.2);
    shine(p, QPointF(16, 12), 8, 4, 120);
}

void draw_leaf(QPainter &p) {
    ground_shadow(p, QRectF(8, 20, 52, 40), 55);
    QPainterPath stem;
    stem.moveTo(13, 47);
    stem.quadTo(9, 52, 4, 55);
    // The stem goes on before the leaf, whose fill hides its upper end.
    stroke(p, stem, QColor(60, 90, 30), 3);
    const QPainterPath leaf = leaf_outline();
    fill_lit(p, leaf, QColor(84, 168, 52), 2);
    QPainterPath veins;
    veins.moveTo(13, 47);
    veins.quadTo(30, 32, 52, 8);
    for (qreal t : {0.25, 0.45, 0.65}) {
        // Side veins start on the straight line from (13, 47) to (52, 8), which stays within a
        // pixel of the curved midrib. At t = 0.25 the start is (22.75, 37.25).
        const QPointF on(13 + 39 * t, 47 - 39 * t);
        veins.moveTo(on);
        veins.lineTo(on + QPointF(-3, -11));
        veins.moveTo(on);
        veins.lineTo(on + QPointF(10, 3));
    }
    stroke(p, veins, QColor(196, 232, 150), 1.3);
}

void draw_leaf_hole(QPainter &p) {
    const QPainterPath leaf = leaf_outline();
    QRadialGradient pit(QPointF(30, 24), 30);
    pit.setColorAt(0, QColor(14, 9, 5));
    pit.setColorAt(0.6, QColor(44, 30, 18));
    pit.setColorAt(1, QColor(86, 62, 38));
    // A pale copy moved down and right is painted first, so after the pit covers it only a bright
    // rim on that side remains.
    QPainterPath lip = leaf;
    lip.translate(1.5, 2);
    fill_outlined(p, lip, QColor(214, 184, 134), QColor(214, 184, 134), 3);
    fill_outlined(p, leaf, pit, QColor(60, 40, 22), 2);
    // The faint shape of the leaf that fits.
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 210, 110, 200), 1.3, Qt::DashLine));
    // Shrinks the outline about (30, 27) instead of the origin, which keeps it inside the pit: the
    // tip (54, 6) lands at (47.28, 11.88). The pen shrinks too, from 1.3 to about 0.94.
    p.translate(30, 27);
    p.scale(0.72, 0.72);
    p.translate(-30, -27);
    p.drawPath(leaf);
    p.restore();
}

void draw_gem(QPainter &p) {
    const GemCorners g = gem_corners(QPointF(30, 30), 1.15);
    ground_shadow(p, QRectF(10, 48, 40, 10), 60);
    const QColor cyan(70, 206, 230);
    const QPointF table_mid = (g.table_left + g.table_right) / 2;
    // These two points divide the girdle into thirds, at x = 21.95 and 38.05 for this size. The
    // six facets share them with the table's middle, so they cover the outline without gaps.
    const QPointF girdle_left = (g.crown_left * 2 + g.crown_right) / 3;
    const QPointF girdle_right = (g.crown_left + g.crown_right * 2) / 3;
    fill_facet(p, {g.crown_left, g.table_left, table_mid, girdle_left}, cyan.lighter(125));
    fill_facet(p, {table_mid, g.table_right, g.crown_right, girdle_right}, cyan.darker(110));
    fill_facet(p, {girdle_left, table_mid, girdle_right}, cyan.lighter(145));
    fill_facet(p, {g.crown_left, girdle_left, g.point}, cyan);
    fill_facet(p, {girdle_left, girdle_right, g.point}, cyan.darker(125));
    fill_facet(p, {girdle_right, g.crown_right, g.point}, cyan.darker(160));
    // Stroked after all the facets, so that the lines cover the seams between them.
    QPainterPath edges = gem_outline(g);
    edges.moveTo(g.crown_left);
    edges.lineTo(g.crown_right);
    edges.moveTo(girdle_left);
    edges.lineTo(g.point);
    edges.lineTo(girdle_right);
    edges.moveTo(girdle_left);
    edges.lineTo(table_mid);
    edges.lineTo(girdle_right);
    stroke(p, edges, QColor(18, 80, 100), 1.6);
    sparkle(p, g.table_left + QPointF(4, 4), 6);
}

void draw_crater(QPainter &p) {
    const QPointF c(30, 31);
    QRadialGradient rim(c + QPointF(-6, -8), 30);
    rim.setColorAt(0, QColor(226, 198, 150));
    rim.setColorAt(1, QColor(150, 118, 76));
    fill_outlined(p, ellipse_path(c, 27, 24), rim, QColor(86, 62, 36), 2);
    // The bright centre of the bowl lies to the lower right while that of the rim lies to the
    // upper left. This opposite lighting makes the middle look hollow. The bowl leaves a rim 8.5
    // pixels wide at the sides and 8 above and below.
    QRadialGradient bowl(c + QPointF(4, 5), 20);
    bowl.setColorAt(0, QColor(126, 96, 60));
    bowl.setColorAt(1, QColor(52, 36, 22));
    fill_outlined(p, ellipse_path(c, 18.5, 16), bowl, QColor(70, 48, 28), 1.5);
    const GemCorners g = gem_corners(c, 0.42);
    QPainterPath socket = gem_outline(g);
    fill_outlined(p, socket, QColor(24, 16, 10), QColor(180, 226, 236, 200), 1.3);
}

void draw_tunnel(QPainter &p) {
    ground_shadow(p, QRectF(2, 48, 56, 10));
    const QPainterPath outer = arch(4, 56);
    const QPainterPath opening = arch(17, 43);
    const QColor stone(168, 160, 148);
    // Cutting out the opening leaves a stone ring, and the dark inside is then filled as a shape
    // of its own.
    fill_lit(p, outer.subtracted(opening), stone, 2);
    // Starts at y = 17, the top of the opening's arch, so the darkest colour sits under the crown.
    QLinearGradient dark(0, 17, 0, 56);
    dark.setColorAt(0, QColor(6, 4, 4));
    dark.setColorAt(1, QColor(46, 34, 26));
    fill_outlined(p, opening, dark, outline_of(stone), 2);
    QPainterPath joints;
    const QPointF centre(30, 30);
    for (int i = 1; i < 6; ++i) {
        // Five joints 30 degrees apart, leaving out the two ends where the arch meets its legs.
        // The radii 13 and 26 are those of the opening and the outer arch; i = 1 runs from about
        // (18.7, 23.5) to (7.5, 17).
        const qreal a = M_PI * i / 6;
        const QPointF along(-std::cos(a), -std::sin(a));
        joints.moveTo(centre + along * 13);
        joints.lineTo(centre + along * 26);
    }
    for (qreal y : {40.0, 48.0})
        for (qreal x : {4.0, 43.0}) {
            // Each leg is 13 wide, from 4 to 17 and from 43 to 56, so a joint crosses it exactly.
            joints.moveTo(x, y);
            joints.lineTo(x + 13, y);
        }
    stroke(p, joints, outline_of(stone), 1.4);
}

void draw_soap(QPainter &p) {
    ground_shadow(p, QRectF(6, 34, 48, 20));
    p.save();
    // The bar is drawn around a local origin so that it tilts about that point. The bubbles come
    // after the restore and use plain cell coordinates.
    p.translate(29, 33);
    p.rotate(-14);
    const QColor pink(244, 170, 206);
    draw_slab(p, QRectF(-21, -15, 42, 24), 5, 10, pink, 2);
    QPainterPath engraving;
    engraving.addRoundedRect(QRectF(-13, -9, 26, 12), 6, 6);
    stroke(p, engraving, pink.darker(118), 2);
    p.restore();
    for (const auto &[at, r] : {std::pair{QPointF(46, 12), 6.0}, std::pair{QPointF(54, 25), 3.5},
                                std::pair{QPointF(36, 7), 3.6}, std::pair{QPointF(10, 16), 3.0}}) {
        fill_outlined(p, ellipse_path(at, r, r), QColor(220, 240, 255, 80), QColor(120, 150, 190),
                      1.2);
        // The highlight sits a third of the radius up and left; for r = 6 that is 2 pixels each
        // way, with a radius of about 2.7.
        shine(p, at + QPointF(-r / 3, -r / 3), r / 2.2, r / 2.2, 255);
    }
}

} // namespace cell_art
