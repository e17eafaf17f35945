// The grid part of level text: the one grammar by which both the level reader and the preview
// reader turn cell codes into cells.
#pragma once

#include "model/level_state.h"

#include <QStringView>

#include <functional>
#include <vector>

namespace level_widget {

// What reading passed over, so that a user can be told: the characters of the grid part that are
// no cell code (line ends aside; a "$" with an unknown escape counts as two), the text lines
// (from 1, ascending, each once) they stood on, and the number of cells of the first row (-1 when
// the text has no row end at all).
//
// It also tells where the rows stop making a whole board, so that a block of cells or a cut
// text is not taken for a level: the first such place only, by the row of the grid part (from
// 1, one text line each) where it is.
enum class RowFault {
    NONE,
    FIRST_WIDTH,   // the first row's cell count is no board's width
    ROW_WIDTH,     // a later row's line holds another number of cells than the first row
    TOO_FEW_ROWS,  // the text ends before the board's rows are complete
    TOO_MANY_ROWS, // more rows of cells follow the board's last row
};

struct ReadReport {
    int skipped = 0;
    std::vector<int> lines;
    int first_row_width = -1;
    RowFault row_fault = RowFault::NONE;
    int fault_row = 0; // the row where it goes wrong
    int rows_read = 0; // the whole rows read (TOO_FEW_ROWS)
    // Set by the level reader: the text is a block of copied cells, as its first line says.
    bool copied_cells = false;
};

// The board size that a first row of `width` cells stands for: 17 gives MIN, 28 gives MAX,
// every other width MID.
GridSize size_for_width(int width);
// Whether `width` is the width of one of the boards: 17, 25 or 28 cells.
bool is_board_width(int width);

// Reads the grid part of `text` into `content` and `overlay`, both indexed [x][y] and of the
// same dimensions. Cells that fall outside those grids are dropped and reading goes on.
// `on_width`, when set, is called once with the first row's cell count as soon as it is known;
// the row count then follows from size_for_width. Reading stops when that many rows are
// complete or the text ends. Returns the position in `text` where reading stopped. `report`,
// when given, receives what was skipped.
qsizetype read_grid_part(QStringView text, Grid &content, Grid &overlay,
                         const std::function<void(int width)> &on_width = {},
                         ReadReport *report = nullptr);

} // namespace level_widget
