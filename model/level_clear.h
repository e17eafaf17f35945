// The clear commands as operations on a level value: the default level again, and the default
// level with its empty cells filled or its ground covered. The board keeps its size; changing
// it is resize_grid (model/level_state.h).
#pragma once

#include "model/level_state.h"

namespace level_widget {

// The default level (init_grid) on a board of `size`.
Level new_level(GridSize size);
// The default level on the board of its present size.
void clear_level(Level &level);
// clear_level, then every empty cell of the board's content layer holds `content`.
void clear_with_content(Level &level, CellType content);
// clear_level, then every cell of the board's ground overlay holds `ground`.
void clear_with_ground(Level &level, CellType ground);

} // namespace level_widget
