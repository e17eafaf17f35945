/*
 * Each command starts from init_grid and then lays its own value over the result. The grids are
 * indexed column first, [x][y].
 */
#include "model/level_clear.h"

namespace level_widget {

Level new_level(GridSize size) {
    Level level;
    // Set before init_grid, which lays out the board at the size it finds.
    level._grid_size = size;
    init_grid(level);
    return level;
}

void clear_level(Level &level) { init_grid(level); }

void clear_with_content(Level &level, CellType content) {
    init_grid(level);
    for (int y = 0; y < get_grid_height(level); ++y)
        for (int x = 0; x < get_grid_width(level); ++x)
            if (level.grid[x][y] == CellType::EMPTY)
                level.grid[x][y] = content;
}

void clear_with_ground(Level &level, CellType ground) {
    init_grid(level);
    for (int y = 0; y < get_grid_height(level); ++y)
        for (int x = 0; x < get_grid_width(level); ++x)
            level.overlay_grid[x][y] = ground;
}

} // namespace level_widget
