// The board's number labels (spawner numbers, exit limits), shaped once per number and font
// size and then drawn from the kept layout.
#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>

class QPainter;

namespace level_widget {

class LabelCache {
public:
    // The label font for a cell size: bold "Serif", 16 points at the small cell size, else 24.
    const QFont &font(int cell_size);

    // Draws the decimal text of value in the painter's pen with its baseline starting at the
    // point, as QPainter::drawText(point, text) does.
    void draw(QPainter &painter, int cell_size, QPoint baseline, int value);

    // The rectangle that the label can cover when drawn at the baseline, with a margin for
    // anti-aliased edges and rounding on high-density screens.
    QRect extent(int cell_size, QPoint baseline, int value);

private:
    struct Layout {
        QStaticText text;
        QRect bounds; // relative to the baseline's start
    };
    const Layout &_layout(int cell_size, int value);
    // The font's ascent on the painter's device, which sets the font's resolution.
    qreal _font_ascent(const QPainter &painter, int cell_size);

    QFont _fonts[2];
    bool _have_font[2] = {false, false};
    qreal _ascent[2] = {0, 0};
    int _ascent_dpi[2] = {0, 0};
    QHash<qint64, Layout> _layouts; // keyed by font and value
};

} // namespace level_widget
