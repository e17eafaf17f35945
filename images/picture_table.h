// The table of every cell picture: its file name, its edge and the function that paints it.
#pragma once

#include <QPainter>
#include <QString>

#include <functional>
#include <vector>

namespace cell_art {

struct CellPicture {
    QString file;
    int edge; // 60, or 120 for spiders
    std::function<void(QPainter &)> paint;
};

const std::vector<CellPicture> &cell_pictures();

// The file name of a picture painted at a whole-number scale: "name.png" at 1, "name@2x.png" at
// 2, the names under which Qt looks for high-density variants.
QString file_at_scale(const QString &file, int scale);

} // namespace cell_art
