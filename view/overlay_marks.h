// What the editing tools draw over the board: the outline of a rectangle of cells (a rubber
// band, a selection) and a block of cells floating over the board.
#pragma once

#include "model/cell_block.h"

#include <QPoint>
#include <QRect>

class QPainter;

namespace level_widget {

class CellImages;

// A light and a dark line around the board cells of `cells` (x, y in cells); dashed for a
// selection, plain for a rubber band. It stays within three pixels around the cells.
void draw_cells_outline(QPainter &painter, const QRect &cells, int cs, bool dashed);

// The block's cells, slightly transparent, with their top left cell at board cell `at`, and
// their outline. Cells off the board are not drawn.
void draw_floating_block(QPainter &painter, const CellBlock &block, const QPoint &at, int cs,
                         const QRect &board, const CellImages &images);

} // namespace level_widget
