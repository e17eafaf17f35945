#include "view/level_picture.h"

#include "view/board_painter.h"

#include <QBuffer>
#include <QPainter>

#include <png.h>

namespace level_widget {

namespace {

void append_bytes(png_structp png, png_bytep data, size_t length) {
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(length));
}

void flush_nothing(png_structp) {}

// Writes an RGB888 image as PNG, unfiltered and lightly compressed: for a board a fifth of the
// time of Qt's writer (which tries every filter on every row at zlib's default level) for a file
// a tenth larger. False on any error of libpng, which ends its
// calls by jumping back to the setjmp here; nothing that needs destroying lives in between.
bool write_png(const QImage &rgb, QByteArray *out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, append_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()),
                 static_cast<png_uint_32>(rgb.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, rgb.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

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
    // The board covers the whole picture: it is opaque, and written as RGB.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    picture = QImage();
    QByteArray png;
    png.reserve(rgb.width() * rgb.height());
    if (!write_png(rgb, &png))
        return QByteArray();
    return png;
}

} // namespace level_widget
