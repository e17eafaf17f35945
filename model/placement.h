// Applying the current palette item to cells: one cell under the placement rules, or every
// cell of a straight line, which is how a drag paints.
#pragma once

namespace level_widget {

// Applies the current item to the board cell (x, y).
void fill_with_item(int x, int y);

// Applies the current item to each cell of the line from (x0, y0) to (x1, y1), the start cell
// excluded and the end cell included.
void fill_line(int x0, int y0, int x1, int y1);

}  // namespace level_widget
