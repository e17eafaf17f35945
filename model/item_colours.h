// The colour of a coloured item (arrows, ant hills, paint splotches, traps and their no-trap
// marks) as the one letter that names it, for those who cannot tell the items apart by hue.
#pragma once

#include "model/cell_types.h"

namespace cell_types {

// 'r', 'o', 'y', 'g', 'b', 'p' or 'w' for a red, orange, yellow, green, blue, purple or white
// item; 0 for a kind without a colour of its own (a plain ant hill, a rock, a spawner, ground).
char colour_letter(CellType t);

} // namespace cell_types
