/*
 * Turns single characters and escape codes into cell kinds and back. The code lists pair kinds
 * with characters; the builders fill reader tables indexed by character and writer tables indexed
 * by kind number from them, once at start-up, and the lookups then only index those. Shapes do not
 * survive a round trip: a rock or water shape character is read as plain ROCK or WATER. Rock
 * neighbour codes bypass the lists and take their text from a table with one entry per mask.
 */
#include "model/cell_codes.h"

namespace cell_types {

namespace {

using T = CellType;

// One kind and its character. The character must be below 128, because it indexes a CharTable, and
// may stand only once per reader table, as a second entry would overwrite the first.
struct Code {
    CellType type;
    char ch;
};

// Plain codes that are read and written.
constexpr Code PLAIN_CODES[] = {
    {T::SPAWNER_RIGHT, 'S'},
    {T::SPAWNER_LEFT, 's'},
    {T::SPAWNER_DOWN, 'd'},
    {T::SPAWNER_UP, 'u'},
    {T::EMPTY, ' '},
    {T::ROCK, '*'},
    {T::SPIDER_RIGHT, 'i'},
    {T::SPIDER_LEFT, 'I'},
    {T::SPIDER_UP, 'j'},
    {T::SPIDER_DOWN, 'J'},
    {T::WATER, 'w'},
    {T::LEAF, 'k'},
    {T::LEAF_HOLE, 'K'},

    {T::RED_EXIT, 'R'},
    {T::ORANGE_EXIT, 'O'},
    {T::YELLOW_EXIT, 'Y'},
    {T::GREEN_EXIT, 'G'},
    {T::BLUE_EXIT, 'B'},
    {T::PURPLE_EXIT, 'P'},
    {T::EXIT, 'E'},

    {T::RED_PAINTER, '1'},
    {T::ORANGE_PAINTER, '2'},
    {T::YELLOW_PAINTER, '3'},
    {T::GREEN_PAINTER, '4'},
    {T::BLUE_PAINTER, '5'},
    {T::PURPLE_PAINTER, '6'},
    {T::WHITE_PAINTER, 'W'},

    {T::RED_TRAP, 'g'},
    {T::ORANGE_TRAP, 'n'},
    {T::YELLOW_TRAP, 'o'},
    {T::GREEN_TRAP, 'x'},
    {T::BLUE_TRAP, 'y'},
    {T::PURPLE_TRAP, 'z'},
    {T::WHITE_TRAP, 'X'},

    {T::RED_NO_TRAP, 'C'},
    {T::ORANGE_NO_TRAP, 'D'},
    {T::YELLOW_NO_TRAP, 'F'},
    {T::GREEN_NO_TRAP, 'N'},
    {T::BLUE_NO_TRAP, 'Q'},
    {T::PURPLE_NO_TRAP, 'U'},
    {T::WHITE_NO_TRAP, 'Z'},

    {T::RED_ARROW_UP, '^'},
    {T::ORANGE_ARROW_UP, '!'},
    {T::YELLOW_ARROW_UP, ':'},
    {T::GREEN_ARROW_UP, '+'},
    {T::BLUE_ARROW_UP, '0'},
    {T::PURPLE_ARROW_UP, 'A'},
    {T::WHITE_ARROW_UP, '|'},

    {T::RED_ARROW_DOWN, 'v'},
    {T::ORANGE_ARROW_DOWN, '?'},
    {T::YELLOW_ARROW_DOWN, ';'},
    {T::GREEN_ARROW_DOWN, '-'},
    {T::BLUE_ARROW_DOWN, '7'},
    {T::PURPLE_ARROW_DOWN, 'V'},
    {T::WHITE_ARROW_DOWN, '_'},

    {T::RED_ARROW_LEFT, '<'},
    {T::ORANGE_ARROW_LEFT, '['},
    {T::YELLOW_ARROW_LEFT, '{'},
    {T::GREEN_ARROW_LEFT, '('},
    {T::BLUE_ARROW_LEFT, '8'},
    {T::PURPLE_ARROW_LEFT, '/'},
    {T::WHITE_ARROW_LEFT, ','},

    {T::RED_ARROW_RIGHT, '>'},
    {T::ORANGE_ARROW_RIGHT, ']'},
    {T::YELLOW_ARROW_RIGHT, '}'},
    {T::GREEN_ARROW_RIGHT, ')'},
    {T::BLUE_ARROW_RIGHT, '9'},
    {T::PURPLE_ARROW_RIGHT, '\\'},
    {T::WHITE_ARROW_RIGHT, '.'},
};

// Rock-shape characters: read as ROCK, written only for the shape kinds themselves.
constexpr Code ROCK_SHAPE_CODES[] = {
    {T::ROCK_TOP, 'T'},         {T::ROCK_BOTTOM, 'b'},      {T::ROCK_MIDDLE_VERT, 'M'},
    {T::ROCK_LEFT, 'L'},        {T::ROCK_RIGHT, 'r'},       {T::ROCK_MIDDLE_HORIZ, 'H'},
    {T::ROCK_TOP_LEFT, 't'},    {T::ROCK_RECT_TOP, 'q'},    {T::ROCK_TOP_RIGHT, 'p'},
    {T::ROCK_RECT_LEFT, 'e'},   {T::ROCK_MIDDLE, 'm'},      {T::ROCK_RECT_RIGHT, 'c'},
    {T::ROCK_BOTTOM_LEFT, 'f'}, {T::ROCK_RECT_BOTTOM, 'a'}, {T::ROCK_BOTTOM_RIGHT, 'h'},
};

// Characters that tell the reader which kind of code begins.
constexpr Code MARKER_CODES[] = {
    {T::ESCAPE_SEQUENCE, '$'},       {T::MUD_ESCAPE_SEQUENCE, '#'},  {T::SAND_ESCAPE_SEQUENCE, '@'},
    {T::GRASS_ESCAPE_SEQUENCE, '%'}, {T::ROCK_ESCAPE_SEQUENCE, '='},
};

// Escape codes that are read and written.
constexpr Code ESCAPE_CODES[] = {
    {T::TUNNEL, 'p'},
    {T::CRATER, 'u'},
    {T::GEM, 'v'},
    {T::SOAP, 'O'},
    {T::BABY_SPIDER_RIGHT, 'q'},
    {T::BABY_SPIDER_LEFT, 'r'},
    {T::BABY_SPIDER_UP, 's'},
    {T::BABY_SPIDER_DOWN, 't'},
    {T::RIGHT_SPIDER_RIGHT, 'w'},
    {T::RIGHT_SPIDER_LEFT, 'x'},
    {T::RIGHT_SPIDER_UP, 'y'},
    {T::RIGHT_SPIDER_DOWN, 'z'},
    {T::LEFT_SPIDER_RIGHT, 'W'},
    {T::LEFT_SPIDER_LEFT, 'X'},
    {T::LEFT_SPIDER_UP, 'Y'},
    {T::LEFT_SPIDER_DOWN, 'Z'},
    {T::SAND, 'S'},
    {T::MUD, 'M'},
    {T::GRASS, 'G'},
};

// Water-shape characters after "$": read as WATER, written only for the shape kinds.
constexpr Code WATER_SHAPE_CODES[] = {
    {T::WATER_TOP, 'a'},         {T::WATER_BOTTOM, 'b'},      {T::WATER_MIDDLE_VERT, 'c'},
    {T::WATER_LEFT, 'd'},        {T::WATER_RIGHT, 'e'},       {T::WATER_MIDDLE_HORIZ, 'f'},
    {T::WATER_TOP_LEFT, 'g'},    {T::WATER_RECT_TOP, 'h'},    {T::WATER_TOP_RIGHT, 'i'},
    {T::WATER_RECT_LEFT, 'j'},   {T::WATER_MIDDLE, 'k'},      {T::WATER_RECT_RIGHT, 'l'},
    {T::WATER_BOTTOM_LEFT, 'm'}, {T::WATER_RECT_BOTTOM, 'n'}, {T::WATER_BOTTOM_RIGHT, 'o'},
};

using CharTable = std::array<CellType, 128>;

// Sets the slot of each listed character. With `read_as` given, the whole list reads as that one
// kind, so 'T' gives ROCK although it is the code written for ROCK_TOP.
template <size_t N>
void enter(CharTable &table, const Code (&codes)[N], const CellType *read_as = nullptr) {
    for (const Code &c : codes)
        table[static_cast<unsigned char>(c.ch)] = read_as ? *read_as : c.type;
}

// Starting from INVALID makes every unlisted character unknown. The three lists share no
// character, so the order of the calls makes no difference; a new code has to keep it that way.
CharTable build_char_table() {
    CharTable table;
    table.fill(T::INVALID);
    const CellType rock = T::ROCK;
    enter(table, PLAIN_CODES);
    enter(table, ROCK_SHAPE_CODES, &rock);
    enter(table, MARKER_CODES);
    return table;
}

// A table of its own, because a character can mean something else after "$": 'p' alone is a rock
// shape, while "$p" is a tunnel.
CharTable build_escape_table() {
    CharTable table;
    table.fill(T::INVALID);
    const CellType water = T::WATER;
    enter(table, ESCAPE_CODES);
    enter(table, WATER_SHAPE_CODES, &water);
    return table;
}

const CharTable CHAR_TABLE = build_char_table();
const CharTable ESCAPE_TABLE = build_escape_table();

// One more than the number of kinds, since they are numbered from 1. Slot 0 belongs to no kind and
// serves as the fallback.
constexpr int KIND_SLOTS = CELL_TYPE_COUNT + 1; // indexed by the member's number

// A kind in neither list keeps a null string, which the writers take as "no plain code". EMPTY is
// written as a space, so its string is not null.
std::array<QString, KIND_SLOTS> build_plain_codes() {
    std::array<QString, KIND_SLOTS> codes;
    for (const Code &c : PLAIN_CODES)
        codes[static_cast<int>(c.type)] = QString(QChar::fromLatin1(c.ch));
    for (const Code &c : ROCK_SHAPE_CODES)
        codes[static_cast<int>(c.type)] = QString(QChar::fromLatin1(c.ch));
    return codes;
}

// '$' stands for "no escape character", as for WATER, which has the plain code 'w' instead.
std::array<char, KIND_SLOTS> build_escape_chars() {
    std::array<char, KIND_SLOTS> chars;
    chars.fill('$');
    for (const Code &c : ESCAPE_CODES)
        chars[static_cast<int>(c.type)] = c.ch;
    for (const Code &c : WATER_SHAPE_CODES)
        chars[static_cast<int>(c.type)] = c.ch;
    return chars;
}

const std::array<QString, KIND_SLOTS> PLAIN_CODE_OF = build_plain_codes();
const std::array<char, KIND_SLOTS> ESCAPE_CHAR_OF = build_escape_chars();
// Must stay below ESCAPE_CHAR_OF: objects in one source file are initialised in order of
// definition, and this one reads that table. Kinds without an escape character get "$$".
const std::array<QString, KIND_SLOTS> ESCAPED_CODE_OF = [] {
    std::array<QString, KIND_SLOTS> codes;
    for (int i = 0; i < KIND_SLOTS; ++i)
        codes[i] = QStringLiteral("$") + QChar::fromLatin1(ESCAPE_CHAR_OF[i]);
    return codes;
}();

bool has(int mask, int bit) { return (mask & bit) != 0; }

// Top half of a rock: its N, E and W neighbours, with NE and NW only where both of their
// orthogonal neighbours are rocks.
char top_letter(int n) {
    const bool nw = has(n, 1), north = has(n, 2), ne = has(n, 4), e = has(n, 8), w = has(n, 128);
    // The cases run from three neighbours down to none; a test for fewer neighbours placed earlier
    // would also catch the larger combinations. Mask 139 (NW, N, E, W) has NW but not NE and gives
    // 'o'.
    if (north && e && w)
        return nw ? (ne ? 'y' : 'o') : (ne ? 'w' : 'm');
    if (north && e)
        return ne ? 'v' : 'l';
    if (north && w)
        return nw ? 'e' : 'c';
    if (north)
        return 'b';
    if (e && w)
        return 'f';
    if (e)
        return 'i';
    if (w)
        return 'p';
    return 's';
}

// Bottom half of a rock: its S, E and W neighbours, with SE and SW only where both of their
// orthogonal neighbours are rocks.
char bottom_letter(int n) {
    // The letters do not mean the same as in the top half: 'b' is N alone there, but E and W
    // together here. Mask 139 has no S, so it gives 'b' and its whole code is "=ob".
    const bool e = has(n, 8), se = has(n, 16), s = has(n, 32), sw = has(n, 64), w = has(n, 128);
    if (s && e && w)
        return se ? (sw ? 'y' : 'w') : (sw ? 'o' : 'm');
    if (s && e)
        return se ? 'u' : 'k';
    if (s && w)
        return sw ? 'j' : 'h';
    if (s)
        return 'f';
    if (e && w)
        return 'b';
    if (e)
        return 'd';
    if (w)
        return 'q';
    return 's';
}

// Mask 0 is set apart because the letter functions would turn it into "=ss". Mask 1 does get
// "=ss", as a NW neighbour without N and W changes neither letter.
std::array<QString, 256> build_rock_encoding() {
    std::array<QString, 256> table;
    table[0] = QStringLiteral("*");
    for (int n = 1; n < 256; ++n) {
        // The closing zero is needed because fromLatin1 reads the array as a C string.
        const char code[] = {'=', top_letter(n), bottom_letter(n), '\0'};
        table[n] = QString::fromLatin1(code);
    }
    return table;
}

// The bound check keeps characters from 128 up, surrogate halves included, from indexing past the
// table.
CellType lookup(const CharTable &table, QChar c) {
    const char16_t u = c.unicode();
    return u < table.size() ? table[u] : T::INVALID;
}

// A number outside the enum goes to slot 0, which holds a null plain code and '$', so it is
// written like a kind without a code.
int slot(CellType t) {
    const int n = static_cast<int>(t);
    return n >= 0 && n < KIND_SLOTS ? n : 0;
}

} // namespace

// Filled at run time, so static objects in other source files must not read it during their own
// initialisation.
const std::array<QString, 256> _ROCK_N_ENCODING = build_rock_encoding();

CellType CHAR_TO_TYPE(QChar c) { return lookup(CHAR_TABLE, c); }
CellType ESCAPE_CHAR_TO_TYPE(QChar c) { return lookup(ESCAPE_TABLE, c); }

QString get_cell_char(CellType ctype) {
    // ROCK_0 to ROCK_255 are in none of the code lists, so they are caught first. The condition
    // asks whether a mask exists, not whether it is non-zero, so ROCK_0 still gives "*".
    if (const auto mask = rock_code_mask(ctype))
        return _ROCK_N_ENCODING[*mask];
    const QString &plain = PLAIN_CODE_OF[slot(ctype)];
    // "$" is only the first half of an escaped code; get_escaped_cell_char gives the second, 'v'
    // for GEM.
    return plain.isNull() ? QStringLiteral("$") : plain;
}

QChar get_escaped_cell_char(CellType ctype) {
    return QChar::fromLatin1(ESCAPE_CHAR_OF[slot(ctype)]);
}

// RED_EXIT gives "R", GEM "$v" and ROCK_10 (N and E) "=ld". A kind with no code at all, such as
// ERASER, gives "$$", which the reader does not know.
QString get_cell_encoding(CellType ctype) {
    if (const auto mask = rock_code_mask(ctype))
        return _ROCK_N_ENCODING[*mask];
    const QString &plain = PLAIN_CODE_OF[slot(ctype)];
    return plain.isNull() ? ESCAPED_CODE_OF[slot(ctype)] : plain;
}

// The three prefixes have to match MARKER_CODES, where the reader looks them up. The space is no
// marker but the plain code of EMPTY, so written out it would read as a cell.
QChar get_overlay_char(CellType ctype) {
    switch (ctype) {
    case T::MUD: return u'#';
    case T::SAND: return u'@';
    case T::GRASS: return u'%';
    default: return u' ';
    }
}

} // namespace cell_types
