// The ground patches that lie under the items: sand, mud and grass. Opaque 60-pixel tiles.
#pragma once

#include "images/paint_kit.h"

namespace cell_art {

void draw_sand(QPainter &p);
void draw_mud(QPainter &p);
void draw_grass(QPainter &p);

} // namespace cell_art
