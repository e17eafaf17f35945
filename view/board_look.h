// What the board and the marks drawn over it share: the board's own colour, and where a
// rectangle of cells lies in pixels.
#pragma once

#include <QColor>
#include <QRect>

namespace level_widget {

inline const QColor BOARD_COLOUR(130, 103, 56);

// The pixels of the board cells `cells` (x, y in cells) at cell size `cs`.
inline QRect cell_pixels(const QRect &cells, int cs) {
    return QRect(cells.x() * cs, cells.y() * cs, cells.width() * cs, cells.height() * cs);
}

} // namespace level_widget
