// The palette below the board, painted once into a pixmap and drawn from it until the current
// item, the board width, the cell size, the device pixel ratio or the images change.
#pragma once

#include "model/cell_types.h"

#include <QPixmap>
#include <QRect>

class QPainter;

namespace level_widget {

// Paints the palette straight onto the painter: the fill, each entry's image and its frame,
// the current entry's frame in red.
void paint_palette(QPainter &painter, int cs, int w, int h, cell_types::CellType current);

class PaletteCache {
public:
    // Draws the palette as paint_palette does, from the kept pixmap.
    void draw(QPainter &painter, int cs, int w, int h, cell_types::CellType current);

    // The view rectangle whose pixels the palette may set (the frames reach a little beyond
    // the fill).
    static QRect area(int cs, int w, int h);

private:
    QPixmap _pixmap;
    int _cs = 0, _w = 0, _h = 0;
    cell_types::CellType _current = cell_types::CellType::INVALID;
    qreal _ratio = 0;
    int _images = -1;
};

} // namespace level_widget
