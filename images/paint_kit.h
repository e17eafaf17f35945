// Small drawing helpers shared by the cell picture painters: directions, the colour families,
// lit fills with outlines, wobbly blobs and a repeatable dice for textures.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <array>
#include <cstdint>

namespace cell_art {

// Edge of a one-cell picture and of a spider picture, in pixels.
constexpr qreal CELL = 60;
constexpr qreal SPIDER_CELL = 120;

enum class Direction { UP, RIGHT, DOWN, LEFT };

constexpr std::array<Direction, 4> DIRECTIONS = {Direction::UP, Direction::RIGHT, Direction::DOWN,
                                                 Direction::LEFT};

// The colours of the ant families, in the order red, orange, yellow, green, blue, purple, white.
struct Tint {
    const char *name;
    QColor colour;
    QColor exit_label; // the colour in which the editor writes an exit's limit
};
const std::array<Tint, 7> &tints();

// Neutral earth and the white label, for the plain exit.
QColor earth();
QColor plain_exit_label();

// Degrees clockwise from straight up.
qreal degrees(Direction d);

// Turns the painter about the centre of a square of the given edge, so that whatever is drawn
// pointing up afterwards points in d.
void face(QPainter &p, Direction d, qreal edge);

// The path turned about the centre of a square of the given edge from pointing up to pointing d.
QPainterPath turned(const QPainterPath &path, Direction d, qreal edge);
QPointF turned(QPointF point, Direction d, qreal edge);

QColor mix(const QColor &a, const QColor &b, qreal t);
QColor with_alpha(QColor c, int alpha);
// A dark line colour that belongs to the fill colour.
QColor outline_of(const QColor &fill);

// The fill darkened or lightened, whichever needs less, until text in the colour of ink stands
// out on it.
QColor backdrop_for(const QColor &fill, const QColor &ink);

// A radial gradient lit from the upper left of the rectangle.
QRadialGradient lit(const QRectF &bounds, const QColor &base);

// Fills the path with the brush and strokes it with a round-joined pen.
void fill_outlined(QPainter &p, const QPainterPath &path, const QBrush &fill, const QColor &line,
                   qreal width);

// Fills the path lit from the upper left with a matching dark outline.
void fill_lit(QPainter &p, const QPainterPath &path, const QColor &base, qreal width);

// A rounded block seen from above and a little from the front: its top face is the rectangle,
// its front side shows depth pixels below it in a darker shade.
struct Slab {
    QPainterPath top, side;
};
Slab draw_slab(QPainter &p, const QRectF &top, qreal depth, qreal radius, const QColor &colour,
               qreal width);

// A soft shadow ellipse on the ground.
void ground_shadow(QPainter &p, const QRectF &ellipse, int alpha = 70);

// A smooth closed curve through points around the centre at radius r(angle) =
// radius * (1 + wobble * pattern(angle)), where the pattern mixes two sine waves.
QPainterPath blob(QPointF centre, qreal radius, qreal wobble, int lobes, qreal phase,
                  int points = 36);

// A smooth closed curve through the given corner points (midpoint quadratic spline).
QPainterPath smooth_closed(const QPolygonF &points);

QPainterPath ellipse_path(QPointF centre, qreal rx, qreal ry);

// A small glossy highlight.
void shine(QPainter &p, QPointF centre, qreal rx, qreal ry, int alpha = 150);

// A repeatable sequence of pseudo-random numbers for textures and scattered specks.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : _state(seed * 2654435761u + 1u) {}
    qreal uniform(qreal lo, qreal hi);

private:
    std::uint32_t _state;
};

// Scatters count round specks of radius between r0 and r1 in the rectangle, each in a colour
// between a and b.
void specks(QPainter &p, Dice &dice, const QRectF &area, int count, qreal r0, qreal r1,
            const QColor &a, const QColor &b);

} // namespace cell_art
