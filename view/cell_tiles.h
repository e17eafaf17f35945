// Board cells that nothing else reaches into, drawn as opaque pictures made once per item: the
// board colour, the cell's own grid lines (left and top) and the item over them. Drawing one
// copies its pixels, where the board would otherwise fill the cell, draw the lines and blend the
// item's image over them; the pixels are the same, since a picture is painted by those very
// steps.
//
// Pictures are kept only for painters that draw in whole device pixels onto 32-bit RGB pixels
// (see usable_for), where a copy gives exactly what painting in place gives.
#pragma once

#include "model/cell_types.h"

#include <QHash>
#include <QImage>

#include <vector>

class QPainter;
class QPoint;

namespace level_widget {

class CellImages;

class CellTiles {
public:
    // Whether the painter's pixels are those of a picture painted apart and copied in: a raster
    // painter onto 32-bit RGB pixels, at a whole device pixel ratio, moved by whole device pixels
    // at most, fully opaque, drawing over, and with no smoothing of pixmaps.
    static bool usable_for(const QPainter &painter);

    // Starts a paint at cell size `cs` and a whole device pixel ratio with `images`, which
    // outlive the paint; pictures of another size, ratio or set of cell images are dropped.
    void begin(int cs, int ratio, const CellImages &images);

    // Draws the cell whose top left corner is `at` (view pixels) with item `content` as the
    // board shows it with nothing around it. A picture is made at the item's second use and
    // kept while it fits the memory budget; otherwise the cell is painted in place.
    void draw(QPainter &painter, const QPoint &at, cell_types::CellType content);

    // The cell painted in place: the board colour, the left and top grid lines, the item.
    static void paint_cell(QPainter &painter, const QPoint &at, int cs,
                           cell_types::CellType content, const CellImages &images);

private:
    struct Tile {
        QImage image;
        quint64 used = 0; // the paint that last drew it
    };
    const QImage *_tile(cell_types::CellType content);
    // Makes room for `bytes` more by dropping pictures that this paint has not used, the
    // longest unused first; false when there is not enough.
    bool _make_room(qint64 bytes);

    const CellImages *_images = nullptr;
    int _cs = 0, _ratio = 0, _generation = -1;
    quint64 _paint = 0;
    qint64 _bytes = 0;
    QHash<int, Tile> _tiles;
    std::vector<quint8> _uses; // by the item's number, up to 2
};

} // namespace level_widget
