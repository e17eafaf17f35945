// The cell image table and the images loaded from it once at start.
#pragma once

#include "model/cell_types.h"

#include <QPixmap>
#include <QString>

#include <utility>
#include <vector>

namespace level_widget {

// Kind and file name of each of the 91 cell images.
const std::vector<std::pair<cell_types::CellType, QString>> &CELL_IMAGE();

// Empties the image map, then loads every image of the table that is in the folder; a missing
// or unreadable file simply leaves its kind without an image.
void _load_images(const QString &folder);

// The loaded image of a kind, or nullptr.
const QPixmap *get_pixmap(cell_types::CellType t);

}  // namespace level_widget
