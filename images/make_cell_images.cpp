// Paints every cell picture of the editor and writes it as PNG files into the folder given as
// the only argument: "name.png" at the picture's own edge and "name@2x.png", painted afresh at
// twice the edge for screens with two device pixels per pixel.
#include "images/picture_table.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// The picture painted at `scale` times its edge: the painter works in the picture's own units,
// so every curve, edge and speck is drawn at the finer resolution rather than enlarged.
QImage paint_picture(const cell_art::CellPicture &picture, int scale) {
    const int edge = picture.edge * scale;
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (scale != 1)
        p.scale(scale, scale);
    picture.paint(p);
    p.end();
    return image;
}

constexpr int UNCOMPRESSED = 100; // PNG quality 100 means compression level 0

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    for (const cell_art::CellPicture &picture : cell_art::cell_pictures()) {
        for (const int scale : {1, 2}) {
            const QString path = out.filePath(cell_art::file_at_scale(picture.file, scale));
            // Stored without compression: the editor decodes them at start, and inflating
            // costs more time there than the extra disk space is worth.
            if (!paint_picture(picture, scale).save(path, "PNG", UNCOMPRESSED)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
