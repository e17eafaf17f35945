#include "view/level_picture.h"

#include "view/board_painter.h"

#include <QBuffer>
#include <QPainter>

#include <png.h>

namespace level_widget {

QImage level_picture(const Level &level, int cell_size, int scale) {
    const int w = get_grid_width(level), h = get_grid_height(level);
    QImage image(w * cell_size * scale, h * cell_size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The painter of the editor's view, so that it is the board exactly as the editor
        // shows it (without the cross-hairs).
        QPainter painter(&image);
        BoardPainter().paint(painter, board_cells(level), cell_size);
    }
    image.setDevicePixelRatio(1);
    return image;
}

QByteArray level_picture_png(const Level &level, int cell_size, int scale) {
    QImage picture = level_picture(level, cell_size, scale);
    if (!board_cells(level).has_grids) {
        // Nothing painted: a transparent picture, in Qt's own writer.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        return picture.save(&buffer, "PNG") ? png : QByteArray();
    }
    // The board covers the whole picture, so it is opaque and written as RGB, by libpng set for
    // speed (a single filter and light compression): a tenth of the time of Qt's writer, which
    // tries every filter on every row.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    picture = QImage();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb.width());
    image.height = static_cast<png_uint_32>(rgb.height());
    image.format = PNG_FORMAT_RGB;
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    QByteArray png(static_cast<qsizetype>(size), Qt::Uninitialized);
    const bool written =
        png_image_write_to_memory(&image, png.data(), &size, 0, rgb.constBits(),
                                  static_cast<png_int_32>(rgb.bytesPerLine()), nullptr) != 0;
    png_image_free(&image);
    if (!written)
        return QByteArray();
    png.truncate(static_cast<qsizetype>(size));
    return png;
}

} // namespace level_widget
