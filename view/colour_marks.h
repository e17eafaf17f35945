// The small letters that name a coloured item's colour (r, o, y, g, b, p, w), drawn in a corner
// of its cell when the user asks for them, on the board, the palette and pictures alike.
#pragma once

#include "model/cell_types.h"

#include <QHash>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace level_widget {

class ColourMarks {
public:
    // Draws the letter of `item`'s colour in the top right corner of `cell` (view pixels); an
    // item without a colour gets nothing. The mark stays inside the cell, a little away from its
    // edges, so that a frame around the cell leaves it whole.
    void draw(QPainter &painter, const QRect &cell, cell_types::CellType item);

    // Where the mark of a cell lies, in view pixels.
    static QRect mark_rect(const QRect &cell);

private:
    // The mark of a letter at a side in view pixels and a device pixel ratio, made once.
    const QPixmap &_mark(char letter, int side, qreal ratio);

    QHash<qint64, QPixmap> _marks;
};

} // namespace level_widget
