// Lines and outlines drawn in whole device pixels: on a screen with 1.5 or 2 device pixels per
// view pixel they keep one even width instead of alternating between widths, and at ratio 1 they
// are exactly the one-pixel lines a one-pixel pen draws.
#pragma once

#include <QColor>

class QPainter;

namespace level_widget {

class CrispLines {
public:
    // Draws with the painter in device pixels until destroyed.
    explicit CrispLines(QPainter &painter);
    ~CrispLines();
    CrispLines(const CrispLines &) = delete;
    CrispLines &operator=(const CrispLines &) = delete;

    // A horizontal line from x0 to x1 (both included) at row y, `width` view pixels thick,
    // growing downwards; a vertical one from y0 to y1 at column x, growing rightwards.
    void horizontal(int x0, int x1, int y, const QColor &colour, int width = 1);
    void vertical(int x, int y0, int y1, const QColor &colour, int width = 1);
    // The outline a `width`-pixel pen draws inside the square x, y, size, size (its right and
    // bottom sides on x + size and y + size), as four lines.
    void outline(int x, int y, int size, const QColor &colour, int width = 1);

private:
    int _at(int view_pixels) const;
    int _thickness(int view_pixels) const;

    QPainter &_painter;
    qreal _ratio;
    // Whether the painter has been set to draw in device pixels (at fractional ratios).
    bool _in_device_pixels;
};

} // namespace level_widget
