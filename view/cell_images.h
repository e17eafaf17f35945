// The cell image table, and the sets of images loaded from it (the editor loads one at start).
#pragma once

#include "model/cell_types.h"

#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

#include <memory>
#include <utility>
#include <vector>

namespace level_widget {

// Kind and file name of each of the 91 cell images.
const std::vector<std::pair<cell_types::CellType, QString>> &CELL_IMAGE();

// The images folder beside the program, where the editor and varnisk-level read them from.
QString images_folder_beside_program();

// One set of cell images, loaded from a folder: the editor loads one at start and hands it to
// whatever paints cells; a tool or a test makes its own.
class CellImages {
public:
    CellImages();
    ~CellImages();
    CellImages(const CellImages &) = delete;
    CellImages &operator=(const CellImages &) = delete;

    // Empties the set, then loads every image of the table that is in the folder; a missing or
    // unreadable file simply leaves its kind without an image. The files are decoded on a
    // worker thread; the first look-up waits for them.
    void load(const QString &folder);

    // The loaded image of a kind, or nullptr.
    const QPixmap *pixmap(cell_types::CellType t) const;

    // The image of a kind to draw on a device with the given pixel ratio. Above ratio 1 that is
    // the double-density picture "name@2x.png" from the same folder (device pixel ratio 2, read
    // on first use and then kept), where it loads; otherwise, and always at ratio 1, the plain
    // one.
    const QPixmap *pixmap(cell_types::CellType t, qreal device_pixel_ratio) const;

    // Whether the square that draw_cell_image takes from the kind's image at that ratio is
    // opaque all over, so that nothing beneath the cell shows through it; false without an
    // image.
    bool opaque(cell_types::CellType t, qreal device_pixel_ratio) const;

    // A number that no other load of any set has had, so that pictures made from the images
    // can tell when to be made again.
    int generation() const { return _generation; }

private:
    struct Store;
    void _finish_loading() const;

    std::unique_ptr<Store> _store;
    int _generation = 0;
};

// The one set that the functions below read and load, for code that holds no set of its own.
CellImages &default_cell_images();

// Loads the default set from the folder.
void _load_images(const QString &folder);

// The default set's image of a kind, or nullptr.
const QPixmap *get_pixmap(cell_types::CellType t);

// The default set's generation.
int images_generation();

// The default set's image of a kind at a device pixel ratio.
const QPixmap *get_pixmap(cell_types::CellType t, qreal device_pixel_ratio);

// Whether the default set's image of a kind is opaque in its square at that ratio.
bool cell_image_opaque(cell_types::CellType t, qreal device_pixel_ratio);

// Draws the top-left square of an image (120 pixels for spiders, 60 otherwise, in the image's
// own pixels, so twice that in a double-density image) into a target.
void draw_cell_image(QPainter &painter, const QPixmap &pixmap, cell_types::CellType kind,
                     const QRect &target);

// The file name of the double-density picture of a table entry ("spawnUp@2x.png").
QString double_density_file(const QString &file);

} // namespace level_widget
