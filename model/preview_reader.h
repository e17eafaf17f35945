// The preview reader of the level browser: the grid part of level text into grids of its own.
#pragma once

#include "model/level_state.h"

#include <QString>

#include <utility>

namespace level_widget {

// The content and overlay grids, 28 × 16 each, of the grid part of `data`. Cells outside them
// are dropped; nothing after the grid part is read and the level is not touched.
std::pair<Grid, Grid> _parse_level_for_preview(const QString &data);

} // namespace level_widget
