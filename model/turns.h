// Mirroring and turning: the direction tables of every kind that faces a way, and the same
// for a block of cells.
#pragma once

#include "model/cell_types.h"

namespace level_widget {

enum class Turn {
    MIRROR_HORIZONTALLY, // left and right change places
    MIRROR_VERTICALLY,   // top and bottom change places
    ROTATE_180,
    ROTATE_CLOCKWISE,
    ROTATE_COUNTER_CLOCKWISE,
};

// Whether the turn exchanges the width and the height.
bool swaps_sides(Turn turn);

// The kind that `kind` becomes when its cell is mirrored or turned: arrows, spawners and spiders
// face the new way, and a mirror makes a right-turning spider a left-turning one and back.
// Kinds without a direction stay as they are.
cell_types::CellType turned(cell_types::CellType kind, Turn turn);

// Where the cell (x, y) of a block of `width` × `height` cells lands.
void turn_position(Turn turn, int width, int height, int &x, int &y);

} // namespace level_widget
