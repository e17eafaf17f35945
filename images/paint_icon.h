// The editor's own icon: an ant walking along a bold white arrow on a rounded tile of grass,
// painted at any size from 16 pixels up.
#pragma once

#include "images/paint_kit.h"

#include <QString>

#include <array>

namespace cell_art {

// The square sizes the icon is written at, in pixels.
constexpr std::array<int, 7> EDITOR_ICON_SIZES = {16, 24, 32, 48, 64, 128, 256};

// The file name of the icon of the given size, as "varnisk-editor-48.png".
QString editor_icon_file(int size);

// Paints the icon into a square of the given edge at the painter's origin.
void draw_editor_icon(QPainter &p, qreal edge);

} // namespace cell_art
