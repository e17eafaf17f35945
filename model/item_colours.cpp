#include "model/item_colours.h"

#include <array>
#include <cstring>

namespace cell_types {

namespace {

// Every kind's letter, worked out once from the kinds' names: a coloured kind's name begins
// with its colour ("RED_ARROW_UP").
std::array<char, CELL_TYPE_COUNT> make_letters() {
    static const struct {
        const char *prefix;
        char letter;
    } COLOURS[] = {{"RED_", 'r'},  {"ORANGE_", 'o'}, {"YELLOW_", 'y'}, {"GREEN_", 'g'},
                   {"BLUE_", 'b'}, {"PURPLE_", 'p'}, {"WHITE_", 'w'}};
    std::array<char, CELL_TYPE_COUNT> letters{};
    for (int i = 0; i < CELL_TYPE_COUNT; ++i) {
        const char *name = cell_type_name(static_cast<CellType>(i));
        for (const auto &colour : COLOURS)
            if (std::strncmp(name, colour.prefix, std::strlen(colour.prefix)) == 0)
                letters[i] = colour.letter;
    }
    return letters;
}

} // namespace

char colour_letter(CellType t) {
    static const std::array<char, CELL_TYPE_COUNT> letters = make_letters();
    const int i = static_cast<int>(t);
    return i >= 0 && i < CELL_TYPE_COUNT ? letters[i] : 0;
}

} // namespace cell_types
