// The cell sizes the user can zoom between, in steps, and the size a number of steps leads to.
#pragma once

namespace level_widget {

constexpr int MIN_ZOOM_CELL_SIZE = 20;
constexpr int MAX_ZOOM_CELL_SIZE = 120;
constexpr int ZOOM_STEP = 10;

// The cell size `steps` zoom steps from cs (positive: larger), on the multiples of the step and
// within the bounds. A size between two multiples goes to the next one in the direction asked.
int zoomed_cell_size(int cs, int steps);

} // namespace level_widget
