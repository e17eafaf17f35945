// The writer's converted grid: every rock on the board replaced by the rock neighbour code of
// the rocks around it.
#pragma once

#include "model/level_state.h"

namespace level_widget {

// A copy of the content grid in which each ROCK of the board holds ROCK_n, n being the mask of
// its rock neighbours (NW 1, N 2, NE 4, E 8, SE 16, S 32, SW 64, W 128). Cells outside the
// board never count as neighbours.
Grid convert_grid_rock(const Level &level);
// The same for the first `width` × `height` cells of a content grid, the rest counting as no rock.
Grid convert_rocks(const Grid &grid, int width, int height);

} // namespace level_widget
