// Creatures seen from above: the ant of the spawners and the four kinds of spider. Spider
// pictures fill a 120-pixel square.
#pragma once

#include "images/paint_kit.h"

namespace cell_art {

// An ant of the given length centred on centre, heading in d.
void draw_ant(QPainter &p, QPointF centre, qreal length, Direction d, const QColor &body);

enum class SpiderKind { BIG, BABY, RIGHT_TURNING, LEFT_TURNING };

void draw_spider(QPainter &p, SpiderKind kind, Direction d);

} // namespace cell_art
