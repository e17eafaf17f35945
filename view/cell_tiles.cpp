#include "view/cell_tiles.h"

#include "view/board_look.h"
#include "view/cell_images.h"
#include "view/crisp_lines.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace level_widget {

namespace {

// What the kept pictures may take at most; past it the longest unused go, and cells whose
// picture does not fit are painted in place.
constexpr qint64 BUDGET_BYTES = 8 << 20;

bool whole(qreal value) { return value == std::floor(value); }

bool plain_32_bit(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// The pixels the painter draws into: a widget's are its window's surface, or the pixmap it is
// grabbed into, which the paint engine paints on.
bool plain_32_bit_pixels(const QPaintDevice *pixels) {
    if (!pixels)
        return false;
    switch (pixels->devType()) {
    case QInternal::Image: return plain_32_bit(static_cast<const QImage *>(pixels)->format());
    case QInternal::Pixmap:
        // A raster pixmap of 32 bits is RGB32 or premultiplied ARGB32.
        return static_cast<const QPixmap *>(pixels)->depth() == 32;
    default: return false;
    }
}

} // namespace

bool CellTiles::usable_for(const QPainter &painter) {
    const QPaintDevice *device = painter.device();
    const QPaintEngine *engine = painter.paintEngine();
    if (!device || !engine || engine->type() != QPaintEngine::Raster)
        return false;
    const qreal ratio = device->devicePixelRatioF();
    if (ratio < 1 || !whole(ratio) || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.testRenderHint(QPainter::SmoothPixmapTransform) ||
        painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio || !whole(t.dx()) ||
        !whole(t.dy()))
        return false;
    return plain_32_bit_pixels(engine->paintDevice());
}

void CellTiles::begin(int cs, int ratio, const CellImages &images) {
    ++_paint;
    _images = &images;
    if (cs == _cs && ratio == _ratio && images.generation() == _generation)
        return;
    _cs = cs;
    _ratio = ratio;
    _generation = images.generation();
    _tiles.clear();
    _bytes = 0;
    _uses.assign(cell_types::CELL_TYPE_COUNT + 1, 0);
}

void CellTiles::paint_cell(QPainter &painter, const QPoint &at, int cs,
                           cell_types::CellType content, const CellImages &images) {
    const QRect square(at, QSize(cs, cs));
    // The same steps, in the same order, as the board takes for a cell: fill, vertical line,
    // horizontal line, the item.
    painter.fillRect(square, BOARD_COLOUR);
    {
        CrispLines lines(painter);
        lines.vertical(at.x(), at.y(), at.y() + cs - 1, Qt::black);
        lines.horizontal(at.x(), at.x() + cs - 1, at.y(), Qt::black);
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (const QPixmap *pixmap = images.pixmap(content, ratio))
        draw_cell_image(painter, *pixmap, content, square);
}

void CellTiles::draw(QPainter &painter, const QPoint &at, cell_types::CellType content) {
    if (const QImage *tile = _tile(content))
        painter.drawImage(at, *tile);
    else
        paint_cell(painter, at, _cs, content, *_images);
}

const QImage *CellTiles::_tile(cell_types::CellType content) {
    const int n = static_cast<int>(content);
    if (n < 0 || n >= static_cast<int>(_uses.size()))
        return nullptr;
    const auto found = _tiles.find(n);
    if (found != _tiles.end()) {
        found->used = _paint;
        return &found->image;
    }
    // An item drawn once is painted in place: a picture pays from its second use.
    if (_uses[n] == 0) {
        _uses[n] = 1;
        return nullptr;
    }
    const int edge = _cs * _ratio;
    if (!_make_room(qint64(edge) * edge * 4))
        return nullptr;
    Tile tile;
    tile.image = QImage(edge, edge, QImage::Format_RGB32);
    if (tile.image.isNull())
        return nullptr;
    tile.image.setDevicePixelRatio(_ratio);
    {
        QPainter painter(&tile.image);
        paint_cell(painter, QPoint(0, 0), _cs, content, *_images);
    }
    tile.used = _paint;
    _bytes += tile.image.sizeInBytes();
    return &_tiles.insert(n, std::move(tile))->image;
}

bool CellTiles::_make_room(qint64 bytes) {
    while (_bytes + bytes > BUDGET_BYTES) {
        auto oldest = _tiles.end();
        for (auto it = _tiles.begin(); it != _tiles.end(); ++it)
            if (it->used < _paint && (oldest == _tiles.end() || it->used < oldest->used))
                oldest = it;
        if (oldest == _tiles.end())
            return false;
        _bytes -= qint64(oldest->image.sizeInBytes());
        _tiles.erase(oldest);
    }
    return true;
}

} // namespace level_widget
