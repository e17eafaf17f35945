// Paints every cell picture of the editor and writes it as a PNG file into the folder given as
// the only argument.
#include "images/picture_table.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

QImage paint_picture(const cell_art::CellPicture &picture) {
    QImage image(picture.edge, picture.edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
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
        const QString path = out.filePath(picture.file);
        // Stored without compression: the editor decodes all of them at every start, and
        // inflating costs more time there than the extra disk space is worth.
        if (!paint_picture(picture).save(path, "PNG", UNCOMPRESSED)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
