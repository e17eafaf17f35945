/*
 * Looks for neighbours in the input grid and writes codes into a copy, so a rock already replaced
 * still counts for the cells visited after it.
 */
#include "model/rock_mask.h"

namespace level_widget {

Grid convert_grid_rock(const Level &level) {
    return convert_rocks(level.grid, get_grid_width(level), get_grid_height(level));
}

Grid convert_rocks(const Grid &grid, int w, int h) {
    Grid converted = grid;
    const auto rock_at = [&](int x, int y) {
        // The bounds are tested first, so edge cells never index the grid outside w × h.
        return x >= 0 && x < w && y >= 0 && y < h && grid[x][y] == CellType::ROCK;
    };
    struct Neighbour {
        int dx, dy, bit;
    };
    static constexpr Neighbour NEIGHBOURS[] = {
        {-1, -1, 1}, {0, -1, 2}, {1, -1, 4},  {1, 0, 8},
        {1, 1, 16},  {0, 1, 32}, {-1, 1, 64}, {-1, 0, 128},
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (grid[x][y] != CellType::ROCK)
                continue;
            // Rocks only to the north and east give 2 | 8 = 10; a lone rock keeps 0.
            int mask = 0;
            for (const Neighbour &n : NEIGHBOURS)
                if (rock_at(x + n.dx, y + n.dy))
                    mask |= n.bit;
            converted[x][y] = cell_types::rock_code(mask);
        }
    return converted;
}

} // namespace level_widget
