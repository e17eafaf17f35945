/*
 * Converts between palette entry indices and view pixels, with rows one pixel further apart than
 * the cell size.
 */
#include "view/palette_geometry.h"

#include "model/cell_types.h"
#include "model/int_text.h"

namespace level_widget {

PaletteGeometry::PaletteGeometry(int cell_size, int columns, int rows)
    : _cs(cell_size), _columns(columns), _rows(rows) {}

QRect PaletteGeometry::entry_rect(int index) const {
    const int column = index % _columns, row = index / _columns;
    return QRect(column * _cs, top() + row * (_cs + 1), _cs, _cs);
}

int PaletteGeometry::entry_at(const QPoint &pos) const {
    if (pos.y() <= top())
        return -1;
    const int column = cell_types::floor_div(pos.x(), _cs);
    // The gap pixel counts to the row above it: with cs 40, offset 40 gives row 0 and offset 41
    // row 1.
    const int row = cell_types::floor_div(pos.y() - top(), _cs + 1);
    const int index = row * _columns + column;
    // Without the column check, a point right of the last column would yield the first entry of
    // the next row.
    if (column < 0 || column >= _columns || index < 0 || index >= cell_types::PLACEABLE_COUNT)
        return -1;
    return index;
}

} // namespace level_widget
