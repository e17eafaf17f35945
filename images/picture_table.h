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

} // namespace cell_art
