// The character codes of the level text: the reader lookups from characters to kinds, the
// writer functions from kinds to characters and the rock shape code of every neighbour mask.
#pragma once

#include "model/cell_types.h"

#include <QChar>
#include <QString>

#include <array>

namespace cell_types {

// The kind a character stands for in a grid row: a plain code, or one of the reader markers
// for "$", "#", "@", "%" and "=". The rock-shape characters read as ROCK. INVALID for every
// other character, line ends included.
CellType CHAR_TO_TYPE(QChar c);
// The kind of the character after "$"; the water-shape characters read as WATER. INVALID for
// every other character.
CellType ESCAPE_CHAR_TO_TYPE(QChar c);

// The rock shape code of each neighbour mask (NW 1, N 2, NE 4, E 8, SE 16, S 32, SW 64, W 128):
// "*" for a lone rock, otherwise "=" with a top and a bottom letter.
extern const std::array<QString, 256> _ROCK_N_ENCODING;

// A rock neighbour code's rock shape code, else the plain code, else "$".
QString get_cell_char(CellType ctype);
// The escape character that follows "$", else "$".
QChar get_escaped_cell_char(CellType ctype);
// The whole content code: the plain or rock shape code, or "$" and the escape character.
QString get_cell_encoding(CellType ctype);
// The overlay prefix: "#" mud, "@" sand, "%" grass, " " for any other kind.
QChar get_overlay_char(CellType ctype);

} // namespace cell_types
