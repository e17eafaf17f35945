// Pictures of levels: the board as the view paints it (items, ground, spawner numbers, exit
// limits), without cross-hairs, palette or hover outline, for files and for varnisk-level.
#pragma once

#include "model/level_state.h"

#include <QByteArray>
#include <QImage>

namespace level_widget {

class CellImages;

// The largest cell size a picture is made at: a 28 × 16 board at 120 pixels a cell and double
// density is 6720 × 3840 pixels.
constexpr int MAX_PICTURE_CELL_SIZE = 120;

// The level's board at `cell_size` view pixels a cell and `scale` device pixels a view pixel
// (1 or 2; the double-density cell images are used at 2): W × cell_size × scale by
// H × cell_size × scale pixels, with the cell images of `images`; with `colour_letters`, each
// coloured item carries the letter of its colour as on the editor's board. Needs a
// QGuiApplication.
QImage level_picture(const Level &level, int cell_size, int scale, const CellImages &images,
                     bool colour_letters = false);

// The same picture as a PNG file's bytes; empty when it could not be made.
QByteArray level_picture_png(const Level &level, int cell_size, int scale, const CellImages &images,
                             bool colour_letters = false);

} // namespace level_widget
