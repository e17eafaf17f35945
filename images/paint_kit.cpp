/*
 * Supplies the colour arithmetic, paths, gradients and fills from which the pictures are built.
 * Fills run through one chain: draw_slab calls fill_lit, which takes its gradient from lit and its
 * line from outline_of and hands both to fill_outlined. The fill helpers put the painter's
 * settings back before they return, whereas face leaves the painter turned for its caller. Dice is
 * the one piece of state that moves on between calls, so the order of its draws decides a texture.
 */
#include "images/paint_kit.h"

#include <QTransform>

#include <cmath>

namespace cell_art {

const std::array<Tint, 7> &tints() {
    static const std::array<Tint, 7> table = {{
        {"red", QColor(216, 38, 38), QColor(255, 0, 0)},
        {"orange", QColor(245, 136, 20), QColor(255, 165, 0)},
        {"yellow", QColor(250, 218, 40), QColor(255, 255, 0)},
        {"green", QColor(52, 172, 62), QColor(0, 200, 0)},
        {"blue", QColor(42, 98, 226), QColor(0, 0, 255)},
        {"purple", QColor(146, 64, 184), QColor(128, 0, 128)},
        {"white", QColor(248, 248, 244), QColor(255, 255, 255)},
    }};
    return table;
}

QColor earth() { return QColor(206, 172, 120); }

QColor plain_exit_label() { return QColor(255, 255, 255); }

// Relies on the enumerators running clockwise from Up as 0, so Left is 3 * 90 = 270. Reordering
// Direction would turn every picture that uses it.
qreal degrees(Direction d) { return 90.0 * static_cast<int>(d); }

// The last call acts on a point first: the centre moves to the origin, the turn happens there, and
// the centre moves back. With edge 60 and Right, the top middle (30, 0) becomes (0, -30), then
// (30, 0), then (60, 30).
void face(QPainter &p, Direction d, qreal edge) {
    p.translate(edge / 2, edge / 2);
    p.rotate(degrees(d));
    p.translate(-edge / 2, -edge / 2);
}

namespace {

// The same transform as face, applied to geometry instead of the painter. A path turned this way
// and then given to fill_lit is still lit from the upper left, because the gradient is made from
// the turned bounds.
QTransform turning(Direction d, qreal edge) {
    QTransform t;
    t.translate(edge / 2, edge / 2);
    t.rotate(degrees(d));
    t.translate(-edge / 2, -edge / 2);
    return t;
}

} // namespace

QPainterPath turned(const QPainterPath &path, Direction d, qreal edge) {
    return turning(d, edge).map(path);
}

QPointF turned(QPointF point, Direction d, qreal edge) { return turning(d, edge).map(point); }

// t = 0 gives a and t = 1 gives b. t is not clamped, so it must stay within 0 to 1 to keep the
// channels in range.
QColor mix(const QColor &a, const QColor &b, qreal t) {
    const auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor with_alpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// A red channel of 216 goes to 216 - 196 * 0.62 = 94.48, stored as 94.
QColor outline_of(const QColor &fill) { return mix(fill, QColor(20, 14, 10), 0.62); }

namespace {

qreal luminance(const QColor &c) {
    const auto linear = [](int v) {
        const qreal s = v / 255.0;
        // Undoes the sRGB curve, so that the weights below act on linear light and white comes out
        // as 1.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// The result does not depend on the argument order. The 0.05 keeps the divisor above zero: white
// on black gives 1.05 / 0.05 = 21.
qreal contrast(const QColor &a, const QColor &b) {
    const qreal la = luminance(a) + 0.05;
    const qreal lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

} // namespace

// Tries both directions at each strength before going further, so the weakest step that reaches
// the contrast wins, with black first on a tie. Step 0 returns the fill unchanged if it already
// stands out.
QColor backdrop_for(const QColor &fill, const QColor &ink) {
    const qreal wanted = 3.4;
    for (int step = 0; step <= 20; ++step) {
        const qreal t = step / 20.0 * 0.85;
        for (const QColor &toward : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor c = mix(fill, toward, t);
            if (contrast(c, ink) >= wanted)
                return c;
        }
    }
    return mix(fill, luminance(ink) > 0.2 ? QColor(Qt::black) : QColor(Qt::white), 0.85);
}

// For a 60 by 60 square at the origin the light sits at (19.2, 16.8) and the radius is 51, so the
// plain base colour is reached about 23 pixels from the light.
QRadialGradient lit(const QRectF &bounds, const QColor &base) {
    const QPointF light = bounds.topLeft() + QPointF(bounds.width() * 0.32, bounds.height() * 0.28);
    QRadialGradient g(light, std::max(bounds.width(), bounds.height()) * 0.85, light);
    g.setColorAt(0, mix(base, Qt::white, 0.45));
    g.setColorAt(0.45, base);
    g.setColorAt(1, mix(base, Qt::black, 0.35));
    return g;
}

void fill_outlined(QPainter &p, const QPainterPath &path, const QBrush &fill, const QColor &line,
                   qreal width) {
    p.save();
    p.setBrush(fill);
    // A QPen of width 0 still draws a one-pixel line, so no outline needs NoPen.
    if (width > 0)
        p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
    p.drawPath(path);
    p.restore();
}

void fill_lit(QPainter &p, const QPainterPath &path, const QColor &base, qreal width) {
    fill_outlined(p, path, lit(path.boundingRect(), base), outline_of(base), width);
}

Slab draw_slab(QPainter &p, const QRectF &top, qreal depth, qreal radius, const QColor &colour,
               qreal width) {
    Slab slab;
    // The side is the whole top shape moved down, not just the visible strip. It has to be painted
    // first so that the top covers the rest of it.
    slab.side.addRoundedRect(top.translated(0, depth), radius, radius);
    slab.top.addRoundedRect(top, radius, radius);
    fill_outlined(p, slab.side, colour.darker(130), outline_of(colour), width);
    fill_lit(p, slab.top, colour, width);
    return slab;
}

void ground_shadow(QPainter &p, const QRectF &ellipse, int alpha) {
    QRadialGradient g(ellipse.center(), ellipse.width() / 2);
    g.setColorAt(0, QColor(0, 0, 0, alpha));
    g.setColorAt(0.7, QColor(0, 0, 0, alpha * 2 / 3));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.translate(ellipse.center());
    p.scale(1, ellipse.height() / ellipse.width());
    p.drawEllipse(QPointF(0, 0), ellipse.width() / 2, ellipse.width() / 2);
    p.restore();
}

QPainterPath smooth_closed(const QPolygonF &points) {
    QPainterPath path;
    const int n = points.size();
    if (n < 3)
        return path;
    // The curve passes through the edge midpoints and uses the corners as control points, which
    // makes neighbouring pieces share a tangent. The index wraps, so the last piece ends at
    // mid(0), where the path began.
    const auto mid = [&](int i) { return (points[i % n] + points[(i + 1) % n]) / 2; };
    path.moveTo(mid(0));
    for (int i = 1; i <= n; ++i)
        path.quadTo(points[i % n], mid(i));
    path.closeSubpath();
    return path;
}

QPainterPath blob(QPointF centre, qreal radius, qreal wobble, int lobes, qreal phase, int points) {
    QPolygonF ring;
    for (int i = 0; i < points; ++i) {
        const qreal a = 2 * M_PI * i / points;
        // The weights add up to 1, so the pattern stays within -1 and 1: radius 23 with wobble
        // 0.09 gives points between 20.93 and 25.07. Whole-number lobes make the ring meet itself
        // after a full circle.
        const qreal pattern = 0.65 * std::sin(lobes * a + phase) + 0.35 * std::sin(3 * a - phase);
        const qreal r = radius * (1 + wobble * pattern);
        ring << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return smooth_closed(ring);
}

QPainterPath ellipse_path(QPointF centre, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

void shine(QPainter &p, QPointF centre, qreal rx, qreal ry, int alpha) {
    QRadialGradient g(centre, std::max(rx, ry));
    g.setColorAt(0, QColor(255, 255, 255, alpha));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, rx, ry);
    p.restore();
}

qreal Dice::uniform(qreal lo, qreal hi) {
    // The multiplication wraps at 32 bits by design. The low bits of such a generator repeat
    // quickly, so the top 24 are used, divided by 2^24 to give a fraction below 1.
    _state = _state * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((_state >> 8) / 16777216.0);
}

void specks(QPainter &p, Dice &dice, const QRectF &area, int count, qreal r0, qreal r1,
            const QColor &a, const QColor &b) {
    p.save();
    p.setPen(Qt::NoPen);
    // Each speck takes four draws, so a different count shifts the sequence for whatever uses the
    // same dice next. Only centres are kept inside the area; a caller that needs a clean edge must
    // clip.
    for (int i = 0; i < count; ++i) {
        const QPointF at(dice.uniform(area.left(), area.right()),
                         dice.uniform(area.top(), area.bottom()));
        p.setBrush(mix(a, b, dice.uniform(0, 1)));
        const qreal r = dice.uniform(r0, r1);
        p.drawEllipse(at, r, r);
    }
    p.restore();
}

} // namespace cell_art
