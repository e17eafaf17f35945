// Applying the current palette item to cells: one cell under the placement rules, or every
// cell of a straight line, which is how a drag paints.
#pragma once

#include "model/level_state.h"

namespace level_widget {

// Applies a palette item to the board cell (x, y) of the level.
void fill_with_item(Level &level, CellType item, int x, int y);

// Applies a palette item to each cell of the line from (x0, y0) to (x1, y1), the start cell
// excluded and the end cell included.
void fill_line(Level &level, CellType item, int x0, int y0, int x1, int y1);

} // namespace level_widget
