// A rectangle of cells lifted out of a level with everything that belongs to its cells: both
// layers, each exit's limit and each spawner's pattern. Copy, cut, paste, move, mirror and turn
// all go through it, so the limits and patterns travel with their cells.
#pragma once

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

// The rectangle of cells with `a` and `b` at two opposite corners, in any order.
QRect cells_between(const QPoint &a, const QPoint &b);

// A block of `width` × `height` empty cells.
CellBlock make_block(int width, int height);
// The cells of `cells` that lie on the board.
CellBlock copy_block(const Level &level, const QRect &cells);
// Every cell of the block replaces both layers of the board cell it lands on when its top left
// cell is put at `top_left`; cells that land off the board are dropped. Limits and patterns
// come along, and the tables are re-packed.
void paste_block(Level &level, const CellBlock &block, const QPoint &top_left);
// Empties both layers of the board cells of `cells`.
void clear_cells(Level &level, const QRect &cells);
// The block mirrored or turned: every cell moves and faces the new way, and a big spider keeps
// the 2 × 2 square that it covers.
CellBlock turn_block(const CellBlock &block, Turn turn);

} // namespace level_widget
