// The one size bound of a level: its text as Save writes it never passes the largest file that
// Open, the recovery copies' reader and varnisk-level take (safe_file::MAX_FILE_SIZE). Every
// way into the edited level (an edit, a stroke, a paste, a dialog, Open, a reload, a restored
// recovery copy) is held to it, so that whatever the editor saves it can read again.
#pragma once

#include "model/level_state.h"
#include "model/safe_file.h"

#include <QtGlobal>

namespace level_widget {

constexpr qint64 MAX_LEVEL_BYTES = safe_file::MAX_FILE_SIZE;

// The bytes of the level's file as Save writes it: its level text with the platform's line ends
// in the system's encoding (counted in UTF-8 where that encoding cannot hold the text, whose
// save then fails anyway).
qint64 level_file_size(const Level &level);

// Whether the level's file stays within MAX_LEVEL_BYTES. Levels far below the bound (their
// patterns and win condition under about 250,000 characters) are told by counting, without
// writing their text; the others by writing it once.
bool level_fits(const Level &level);

} // namespace level_widget
