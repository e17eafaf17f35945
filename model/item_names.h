// Readable names of the cell kinds, as the status bar and the palette's tool tips show them
// ("Orange arrow, up"), in the user's language.
#pragma once

#include "model/cell_types.h"

#include <QString>

namespace cell_types {

// The name of every palette item, of EMPTY ("Empty") and of the ground kinds; an empty text for
// a kind that never stands in a cell or on the palette (rock and water shapes, neighbour codes,
// reader markers, INVALID).
QString item_name(CellType t);

// What a cell holds, in words: the content's name, the ground's name when there is no content,
// "Rock on sand" when there are both, and "Empty" for neither.
QString cell_description(CellType content, CellType ground);

} // namespace cell_types
