/*
 * Paints ants and spiders in layers, from the legs up to the marks on the back. Each creature is
 * described once, heading up, and the painter is turned, moved and scaled before drawing, so the
 * coordinates stay the same for all directions. Limbs are listed for the right-hand side and
 * mirrored. The two public functions save the painter's state and restore it at the end.
 */
#include "images/paint_creatures.h"

#include <vector>

namespace cell_art {

namespace {

// A limb or feeler: joint points on the right-hand side of a body whose axis is x = 0.
using Limb = std::vector<QPointF>;

// Joint x values are distances from the axis: with axis 60, a joint at (10, 38) lands at (50, 38)
// and (70, 38). A limb needs at least one point, since front() is read unchecked.
QPainterPath mirrored_limbs(const std::vector<Limb> &limbs, qreal axis) {
    QPainterPath path;
    for (qreal side : {-1.0, 1.0})
        for (const Limb &limb : limbs) {
            path.moveTo(axis + side * limb.front().x(), limb.front().y());
            for (std::size_t i = 1; i < limb.size(); ++i)
                path.lineTo(axis + side * limb[i].x(), limb[i].y());
        }
    return path;
}

// Strokes the path with a dark edge under a coloured core.
void stroke_limbs(QPainter &p, const QPainterPath &limbs, const QColor &colour, qreal width) {
    p.save();
    p.setBrush(Qt::NoBrush);
    // The wider pen leaves 0.8 units of dark edge on either side of the core. All edges are drawn
    // before any core, so no dark line cuts across a limb where two of them meet.
    p.setPen(QPen(outline_of(colour), width + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(limbs);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(limbs);
    p.restore();
}

// Colours and proportions that set the kinds apart; the leg and body shapes themselves are shared.
struct SpiderLook {
    QColor body;
    QColor legs;
    QColor eyes;
    qreal size;       // 1 fills the square
    qreal leg_width;  // in pixels of the unscaled drawing
    qreal body_scale; // the one-cell spiders have stouter bodies, to read at a small size
};

SpiderLook look_of(SpiderKind kind) {
    switch (kind) {
    case SpiderKind::BIG:
        return {QColor(48, 40, 40), QColor(40, 32, 32), QColor(255, 70, 50), 1, 5, 1};
    case SpiderKind::BABY:
        return {QColor(236, 206, 160), QColor(186, 146, 100), QColor(30, 22, 18), 0.84, 7, 1.25};
    case SpiderKind::RIGHT_TURNING:
        return {QColor(44, 112, 150), QColor(30, 76, 104), QColor(255, 230, 90), 0.98, 7.5, 1.28};
    case SpiderKind::LEFT_TURNING:
        return {QColor(168, 62, 46), QColor(112, 40, 30), QColor(255, 230, 90), 0.98, 7.5, 1.28};
    }
    return {};
}

// Centre of the rear body, and also the waist of the hourglass, so the two have to move together.
const QPointF ABDOMEN(60, 78);

// The red hourglass of the big spider.
void draw_hourglass(QPainter &p) {
    QPainterPath glass;
    // The waist (60, 78) is visited twice, which makes two triangles that touch at their tips.
    glass.addPolygon(QPolygonF{{51, 64}, {69, 64}, {60, 78}, {69, 92}, {51, 92}, {60, 78}});
    glass.closeSubpath();
    fill_outlined(p, glass, QColor(226, 36, 30), QColor(120, 10, 10), 1.5);
}

// Pale spots along the back of the baby spider.
void draw_spots(QPainter &p, const QColor &body) {
    const QColor spot = mix(body, QColor(120, 80, 40), 0.45);
    for (const QPointF &at : {QPointF(52, 72), QPointF(68, 72), QPointF(55, 87), QPointF(65, 87)})
        fill_outlined(p, ellipse_path(at, 4, 4), spot, QColor(), 0);
}

// A bold arrow on the back that sets off forward and bends towards the side (+1 right, -1 left).
void draw_turn_mark(QPainter &p, int side) {
    // Mirrors about x = 60: an x of 5 becomes 65 for side 1 and 55 for side -1, while y stays.
    const auto at = [side](qreal x, qreal y) { return QPointF(60 + side * x, y); };
    QPainterPath bend;
    bend.moveTo(at(-7, 98));
    bend.lineTo(at(-7, 82));
    bend.quadTo(at(-7, 70), at(5, 70));
    QPainterPath head;
    head.addPolygon(QPolygonF{at(3, 58), at(20, 70), at(3, 82)});
    head.closeSubpath();
    p.save();
    p.setBrush(Qt::NoBrush);
    const QColor dark(20, 16, 14);
    // Shaft and head are both laid down dark before either is painted white. The white parts then
    // run into each other without a dark line between them, and the shaft keeps a rim of (13 - 8)
    // / 2 = 2.5 units.
    p.setPen(QPen(dark, 13, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(bend);
    fill_outlined(p, head, dark, dark, 4);
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(bend);
    fill_outlined(p, head, Qt::white, Qt::white, 0.1);
    p.restore();
}

} // namespace

// The ant is laid out around the origin at about 40 units long, so a length of 25 scales
// everything by 0.625, line widths included.
void draw_ant(QPainter &p, QPointF centre, qreal length, Direction d, const QColor &body) {
    p.save();
    p.translate(centre);
    p.rotate(degrees(d));
    p.scale(length / 40, length / 40);
    const std::vector<Limb> legs = {{{2, -5}, {8, -10}, {11, -16}},
                                    {{2.5, -3}, {10, -3}, {14, 2}},
                                    {{2, -1}, {8, 5}, {10, 13}},
                                    {{1.5, -15}, {4, -20}, {8, -22}}};
    stroke_limbs(p, mirrored_limbs(legs, 0), body, 1.6);
    const QColor line = outline_of(body);
    fill_outlined(p, ellipse_path(QPointF(0, 10), 6, 9), lit(QRectF(-6, 1, 12, 18), body), line, 1);
    fill_outlined(p, ellipse_path(QPointF(0, -3), 3.2, 4.5), lit(QRectF(-3, -8, 6, 9), body), line,
                  1);
    fill_outlined(p, ellipse_path(QPointF(0, -12), 4.6, 4.2), lit(QRectF(-5, -16, 10, 8), body),
                  line, 1);
    p.restore();
}

void draw_spider(QPainter &p, SpiderKind kind, Direction d) {
    const SpiderLook look = look_of(kind);
    p.save();
    face(p, d, SPIDER_CELL);
    // Moving to the centre, scaling and moving back shrinks the drawing about (60, 60), so a
    // smaller spider stays in the middle of its square.
    p.translate(60, 60);
    p.scale(look.size, look.size);
    p.translate(-60, -60);
    ground_shadow(p, QRectF(34, 34, 52, 80), 60);
    const std::vector<Limb> legs = {{{10, 38}, {26, 22}, {36, 2}},
                                    {{12, 44}, {34, 34}, {54, 24}},
                                    {{12, 50}, {34, 60}, {54, 74}},
                                    {{10, 56}, {26, 72}, {38, 110}}};
    stroke_limbs(p, mirrored_limbs(legs, 60), look.legs, look.leg_width);
    // From here on a second scale about (60, 56) applies on top of the first. The legs are already
    // painted and keep their size: for the baby, legs are drawn at 0.84 and the body, fangs, eyes
    // and marks at 0.84 * 1.25 = 1.05.
    p.translate(60, 56);
    p.scale(look.body_scale, look.body_scale);
    p.translate(-60, -56);
    const std::vector<Limb> fangs = {{{5, 34}, {4, 27}, {1.5, 24}}};
    stroke_limbs(p, mirrored_limbs(fangs, 60), look.legs, 4);
    fill_lit(p, ellipse_path(ABDOMEN, 24, 26), look.body, 2.2);
    fill_lit(p, ellipse_path(QPointF(60, 45), 15, 15), look.body, 2.2);
    // Two large eyes in front and two small ones further out. Each highlight sits a third of the
    // radius up and to the left: for the eye at (55, 36) with radius 3.6 it is centred on (53.8,
    // 34.8).
    for (const auto &[at, r] : {std::pair{QPointF(55, 36), 3.6}, std::pair{QPointF(65, 36), 3.6},
                                std::pair{QPointF(50, 41), 2.2}, std::pair{QPointF(70, 41), 2.2}}) {
        fill_outlined(p, ellipse_path(at, r, r), look.eyes, outline_of(look.body), 1);
        shine(p, at + QPointF(-r / 3, -r / 3), r / 2, r / 2, 230);
    }
    switch (kind) {
    case SpiderKind::BIG: draw_hourglass(p); break;
    case SpiderKind::BABY: draw_spots(p, look.body); break;
    case SpiderKind::RIGHT_TURNING: draw_turn_mark(p, 1); break;
    case SpiderKind::LEFT_TURNING: draw_turn_mark(p, -1); break;
    }
    // Painted after the mark, so the gloss lies over it as well.
    shine(p, QPointF(52, 66), 7, 10, 70);
    p.restore();
}

} // namespace cell_art
