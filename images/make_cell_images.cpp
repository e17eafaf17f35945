// Paints every cell picture of the editor and the editor's icon at each of its sizes, and writes
// them as PNG files into the folder given as the only argument. Each cell picture is written as
// "name.png" at its own edge and as "name@2x.png", painted afresh at twice the edge for screens
// with two device pixels per pixel. The pictures at their own size go once more into one file of
// raw pixels, which the editor reads at start.
#include "images/paint_icon.h"
#include "images/picture_table.h"
#include "view/cell_bundle.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// The picture painted at `scale` times its edge: the painter works in the picture's own units,
// so every curve, edge and speck is drawn at the finer resolution rather than enlarged.
QImage paint_picture(int edge, int scale, const std::function<void(QPainter &)> &paint) {
    QImage image(edge * scale, edge * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (scale != 1)
        p.scale(scale, scale);
    paint(p);
    p.end();
    return image;
}

bool write(const QImage &image, const QString &path, int quality) {
    if (image.save(path, "PNG", quality))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

constexpr int UNCOMPRESSED = 100; // PNG quality 100 means compression level 0
constexpr int COMPRESSED = -1;    // the default compression

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    QList<QPair<QString, QImage>> own_size;
    for (const cell_art::CellPicture &picture : cell_art::cell_pictures()) {
        for (const int scale : {1, 2}) {
            const QString file = cell_art::file_at_scale(picture.file, scale);
            const QImage image = paint_picture(picture.edge, scale, picture.paint);
            // Stored without compression: a picture the editor decodes is decoded quicker.
            if (!write(image, out.filePath(file), UNCOMPRESSED))
                ++failures;
            if (scale == 1)
                own_size.append({file, image});
        }
    }
    // What the editor reads at start: the pictures at their own size as raw pixels.
    const QString bundle = out.filePath(level_widget::CELL_BUNDLE_FILE);
    if (!level_widget::write_cell_bundle(bundle, own_size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(bundle));
        ++failures;
    }
    // The icon is read rarely (the window and the desktop's menu), so it is stored compressed.
    for (int size : cell_art::EDITOR_ICON_SIZES) {
        const auto paint = [size](QPainter &p) { cell_art::draw_editor_icon(p, size); };
        if (!write(paint_picture(size, 1, paint), out.filePath(cell_art::editor_icon_file(size)),
                   COMPRESSED))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
