// The palette below the board. It is painted straight onto the widget each time: it repaints
// only when it is uncovered or the current item changes, and a pixmap kept for it would cost
// an allocation of its whole size at start for nothing.
#pragma once

#include "model/cell_types.h"

class QPainter;

namespace level_widget {

class CellImages;
class ColourMarks;

// Paints the palette straight onto the painter: the fill, each entry's image and its frame,
// the current entry's frame in red. With `marks`, each coloured entry carries the letter of its
// colour.
void paint_palette(QPainter &painter, int cs, int w, int h, cell_types::CellType current,
                   const CellImages &images, ColourMarks *marks = nullptr);

} // namespace level_widget
