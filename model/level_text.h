// The level writer and the level reader: a level to and from its level text.
#pragma once

#include "model/grid_reader.h"
#include "model/level_state.h"

#include <QString>

namespace level_widget {

// The level text of the level: the grid rows, then the key lines. The spawner-pattern and
// exit-limit lines follow the spawners and exits on the board.
QString _encode_level(const Level &level);

// Replaces `level` as a whole with the level that `data` describes. Never rejects a text, but
// tells in `report`, when given, what of its grid part it skipped.
void _decode_level(Level &level, const QString &data, ReadReport *report = nullptr);

} // namespace level_widget
