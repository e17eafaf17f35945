#include "view/level_picture.h"

#include "view/board_painter.h"
#include "view/opaque_png.h"

#include <QBuffer>
#include <QPainter>

#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace level_widget {

namespace {

// A picture's memory, of 32 bits a pixel; where the system hands out huge pages on request
// (Linux), in those: a board picture is megabytes, and the first touch of each of its 4 KiB pages
// costs more than painting it does.
QImage blank_image(int w, int h, QImage::Format format) {
#ifdef Q_OS_LINUX
    constexpr size_t HUGE_PAGE = size_t(2) << 20;
    const size_t bytes = (size_t(w) * 4 * size_t(h) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    if (void *memory = std::aligned_alloc(HUGE_PAGE, bytes)) {
        madvise(memory, bytes, MADV_HUGEPAGE);
        return QImage(
            static_cast<uchar *>(memory), w, h, qsizetype(w) * 4, format,
            [](void *m) { std::free(m); }, memory);
    }
#endif
    return QImage(w, h, format);
}

// The board painted into an image of the given format (ARGB32_Premultiplied or RGB32), at the
// picture's size.
QImage paint_picture(const Level &level, const BoardCells &cells, int cell_size, int scale,
                     const CellImages &images, bool colour_letters, QImage::Format format) {
    const int w = get_grid_width(level), h = get_grid_height(level);
    QImage image = blank_image(w * cell_size * scale, h * cell_size * scale, format);
    image.setDevicePixelRatio(scale);
    if (image.hasAlphaChannel())
        image.fill(Qt::transparent);
    {
        // The painter of the editor's view, so that it is the board exactly as the editor
        // shows it (without the cross-hairs).
        QPainter painter(&image);
        BoardPainter board;
        board.set_colour_letters(colour_letters);
        board.paint(painter, cells, cell_size, images);
    }
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

QImage level_picture(const Level &level, int cell_size, int scale, const CellImages &images,
                     bool colour_letters) {
    return paint_picture(level, board_cells(level, images), cell_size, scale, images,
                         colour_letters, QImage::Format_ARGB32_Premultiplied);
}

QByteArray level_picture_png(const Level &level, int cell_size, int scale, const CellImages &images,
                             bool colour_letters) {
    const BoardCells cells = board_cells(level, images);
    if (!cells.has_grids) {
        // Nothing painted: a transparent picture, in Qt's own writer.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        return level_picture(level, cell_size, scale, images, colour_letters).save(&buffer, "PNG")
                   ? png
                   : QByteArray();
    }
    // The board covers the whole picture, every pixel of it: it is painted opaque, with no
    // alpha to fill first or to drop after.
    return opaque_png(paint_picture(level, cells, cell_size, scale, images, colour_letters,
                                    QImage::Format_RGB32));
}

} // namespace level_widget
