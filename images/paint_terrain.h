// The fixtures of the board: rock, water, leaf and leaf hole, gem and crater, tunnel and soap.
// Each draws into a 60-pixel square.
#pragma once

#include "images/paint_kit.h"

namespace cell_art {

void draw_rock(QPainter &p);
void draw_water(QPainter &p);
void draw_leaf(QPainter &p);
// A leaf-shaped pit in the ground.
void draw_leaf_hole(QPainter &p);
void draw_gem(QPainter &p);
// A crater with the socket of a gem.
void draw_crater(QPainter &p);
void draw_tunnel(QPainter &p);
void draw_soap(QPainter &p);

} // namespace cell_art
