// The coloured items of the board: ant hills, paint splotches, traps, no-trap signs, fixed
// arrows, and the spawners. Each draws into a 60-pixel square.
#pragma once

#include "images/paint_kit.h"

namespace cell_art {

// A mound of soil with its hole at the top. The limit of an exit is written across the middle
// of the mound in the label colour, so the soil takes a shade of its colour that sets it off.
void draw_anthill(QPainter &p, const QColor &soil, const QColor &label);

void draw_paint_splotch(QPainter &p, const QColor &paint);

// A sprung jaw trap seen from above.
void draw_trap(QPainter &p, const QColor &colour);

// The trap, smaller, behind a crossed-out circle.
void draw_no_trap(QPainter &p, const QColor &colour);

// A bold arrow pointing in d.
void draw_arrow(QPainter &p, const QColor &colour, Direction d);

// A nest plate with an ant setting out in d and a pointer on the rim.
void draw_spawner(QPainter &p, Direction d);

} // namespace cell_art
