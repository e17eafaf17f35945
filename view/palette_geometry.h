// Where the palette lies below the board: the rectangle of each entry, and the entry at a point.
// Painting and hit-testing both go by this, so they cannot disagree.
#pragma once

#include <QPoint>
#include <QRect>

namespace level_widget {

class PaletteGeometry {
public:
    // For a board of `columns` × `rows` cells of `cell_size` pixels.
    PaletteGeometry(int cell_size, int columns, int rows);

    // The top of the palette: one empty row below the board.
    int top() const { return _rows * _cs + _cs; }
    // The square of the palette entry with this index; entries run in rows as wide as the board,
    // a one-pixel gap between rows.
    QRect entry_rect(int index) const;
    // The index of the entry under a view position, or -1 when there is none.
    int entry_at(const QPoint &pos) const;

private:
    int _cs, _columns, _rows;
};

} // namespace level_widget
