// What a level view shows: the board's size, its two grids, the limits its exit labels show and
// the cell size it is drawn at. The editor's view shows a document's level; a preview shows the
// grids handed to it (preview_board.h).
#pragma once

#include "view/board_painter.h"

#include <array>

namespace level_widget {

class ShownBoard {
public:
    virtual ~ShownBoard() = default;

    virtual int cell_size() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Null where there is no such grid (and then nothing is painted).
    virtual const Grid *grid() const = 0;
    virtual const Grid *overlay() const = 0;
    // The limits that the exits' labels show; null: each exit shows its place in scan order.
    virtual const std::array<int, TABLE_SIZE> *exit_limits() const = 0;

    // The board's cells as they are to be painted now with `images`.
    BoardCells cells(const CellImages &images) const {
        return board_cells(grid(), overlay(), width(), height(), exit_limits(), images);
    }
};

} // namespace level_widget
