// The level writer and the level reader: a level to and from its level text.
#pragma once

#include "model/cell_block.h"
#include "model/grid_reader.h"
#include "model/level_state.h"

#include <QString>

namespace level_widget {

// The level text of the level: the grid rows, then the key lines. The spawner-pattern and
// exit-limit lines follow the spawners and exits on the board.
QString _encode_level(const Level &level);

// Replaces `level` as a whole with the level that `data` describes. Never rejects a text, but
// tells in `report`, when given, what of its grid part it skipped.
void _decode_level(Level &level, const QString &data, ReadReport *report = nullptr);

// The text of just a block of cells: a first line that says what it is ("copiedCells=4x3 …",
// so that nobody takes it for a level), then its rows (rocks shaped by the rocks inside the
// block), the ten limit lines and the win condition of `level`, and between them the patterns
// of the block's spawners and the limits of its exits in the block's scan order.
QString block_text(const CellBlock &block, const Level &level);
// Whether a text starts with the first line of block_text.
bool is_copied_cells(QStringView text);
// The block that a text describes: its rows are the lines before the first key line (after the
// first line of block_text where there is one; older copies lack it), as wide as the widest (at
// most 28 × 16 cells); sP and eL lines give its spawners' patterns and its exits' limits in
// scan order; an exit without its line gets PLACED_EXIT_LIMIT and a spawner without its line the
// default pattern, as when they are painted. Never rejects a text; the block is empty when no
// row holds a cell.
CellBlock block_from_text(QStringView text);

} // namespace level_widget
