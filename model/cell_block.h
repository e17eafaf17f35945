// A rectangle of cells lifted out of a level with everything that belongs to its cells: both
// layers, each exit's limit and each spawner's pattern. Copy, cut, paste, move, mirror and turn
// all go through it, so the limits and patterns travel with their cells. Copying, pasting and
// clearing may take one layer alone.
#pragma once

#include "model/area_edits.h"
#include "model/level_state.h"
#include "model/turns.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace level_widget {

struct CellBlock {
    int width = 0, height = 0;
    // Each indexed [y * width + x].
    std::vector<CellType> content, ground;
    std::vector<int> exit_limit;        // 0 where no exit stands
    std::vector<QString> spawn_pattern; // the default pattern where no spawner stands

    bool empty() const { return width <= 0 || height <= 0; }
    int index(int x, int y) const { return y * width + x; }
    bool operator==(const CellBlock &o) const;
    bool operator!=(const CellBlock &o) const { return !(*this == o); }
};

// Which layers of the cells a block operation takes: whole cells, the content alone (with the
// exits' limits and the spawners' patterns) or the ground alone.
enum class Layers { BOTH, CONTENT, GROUND };

// The rectangle of cells with `a` and `b` at two opposite corners, in any order.
QRect cells_between(const QPoint &a, const QPoint &b);

// A block of `width` × `height` empty cells.
CellBlock make_block(int width, int height);
// The cells of `cells` that lie on the board; the layer left out is empty in the block.
CellBlock copy_block(const Level &level, const QRect &cells, Layers layers = Layers::BOTH);
// The block put down with its top left cell at `top_left`; cells that land off the board are
// dropped. Limits and patterns come along, and the tables are re-packed.
// - BOTH: every cell of the block replaces both layers of the board cell it lands on.
// - CONTENT: the block's content goes where it holds some, over the board's ground, which
//   stays; content that the ground there refuses (as painting refuses it) is not put down.
// - GROUND: the block's ground goes where it holds some, under the board's content, which
//   stays unless the new ground takes it away (as painting ground does).
// Cells of the block that are empty in the layer taken leave the board cell as it is. With
// `count`, tells how many board cells changed, and which were refused or lost their content.
void paste_block(Level &level, const CellBlock &block, const QPoint &top_left,
                 Layers layers = Layers::BOTH, EditCount *count = nullptr);
// Empties the layers taken of the board cells of `cells`.
void clear_cells(Level &level, const QRect &cells, Layers layers = Layers::BOTH);
// The block mirrored or turned: every cell moves and faces the new way, and a big spider keeps
// the 2 × 2 square that it covers. A spider whose square reaches past the block's right or
// bottom edge has no such square in the turned block: where its square's top left would leave
// the turned block, it goes to the turned block's right or bottom edge instead. Either way the
// opposite turn (the same mirror again) gives back the block as it was.
CellBlock turn_block(const CellBlock &block, Turn turn);

} // namespace level_widget
