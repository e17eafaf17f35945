// The three erasers of the palette and the faint tile of an empty cell. 60-pixel squares.
#pragma once

#include "images/paint_kit.h"

namespace cell_art {

// Which layers an eraser clears: both, the items only, or the ground only.
enum class EraserReach { EVERYTHING, ITEMS, GROUND };

void draw_eraser(QPainter &p, EraserReach reach);

void draw_empty(QPainter &p);

} // namespace cell_art
