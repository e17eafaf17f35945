#include "view/level_picture.h"

#include "view/board_painter.h"

#include <QBuffer>
#include <QPainter>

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
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!level_picture(level, cell_size, scale).save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

} // namespace level_widget
