// The level writer and the level reader of the editor: level text to and from the level state.
#pragma once

#include <QString>

namespace editor {

// The level text of the current level: the grid rows, then the key lines. Reads the spawner
// and exit tallies as the last paint left them; changes nothing.
QString _encode_level();

// Replaces the level in the level state with the level that `data` describes. Never rejects a
// text; the tallies are left to the next paint.
void _decode_level(const QString &data);

} // namespace editor
