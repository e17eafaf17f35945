// Applying the current palette item to cells under the placement rules: one cell, every cell of
// a straight line (how a drag paints), of a rectangle, or of a connected area.
#pragma once

#include "model/level_state.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace level_widget {

// Applies a palette item to the board cell (x, y) of the level.
void fill_with_item(Level &level, CellType item, int x, int y);

// Applies a palette item to each cell of the line from (x0, y0) to (x1, y1), the start cell
// excluded and the end cell included.
void fill_line(Level &level, CellType item, int x0, int y0, int x1, int y1);

// Spawners and big spiders are placed one per press: a drag, a rectangle or a fill places them
// only on the pressed cell. (INVALID, no item at all, places nothing beyond it either.)
bool placed_per_press(CellType item);

// Applies a palette item to every board cell of the rectangle.
void fill_rect(Level &level, CellType item, const QRect &cells);

// Applies a palette item to the 4-connected area of board cells that show the same as (x, y):
// the same ground for ground items and the background eraser, the same content otherwise.
void flood_fill(Level &level, CellType item, int x, int y);

// One value per board cell (row by row) of the layer that a fill of `item` goes by: the ground
// for ground items and the ground eraser, else the contents.
std::vector<qint64> layer_key(const Level &level, CellType item);
// The 4-connected cells around `start` whose value in `key` (w × h, row by row) equals its own,
// in the order a depth-first search reaches them.
std::vector<QPoint> connected_cells(const std::vector<qint64> &key, int w, int h,
                                    const QPoint &start);

} // namespace level_widget
