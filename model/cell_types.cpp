/*
 * Holds the tables and tests behind the cell kinds: their names, the palette order, the exit label
 * colours and the family predicates. Names and most predicates depend on the declaration order of
 * the catalogue, since a family is tested as a run of consecutive numbers. The palette is a
 * separate list with its own order, so a kind added to the catalogue does not appear there by
 * itself.
 */
#include "model/cell_types.h"

namespace cell_types {

namespace {

// Turns each catalogue entry into a string literal, so the names follow the enum's order without a
// second list to maintain.
#define VARNISK_CELL_TYPE_NAME(name) #name,
const char *const NAMES[CELL_TYPE_COUNT] = {VARNISK_CELL_TYPES(VARNISK_CELL_TYPE_NAME)};
#undef VARNISK_CELL_TYPE_NAME

using T = CellType;

// Both ends are included. A kind declared between first and last joins the family automatically,
// so where a new kind is inserted in the catalogue matters.
bool in_range(CellType t, CellType first, CellType last) { return t >= first && t <= last; }

} // namespace

const char *cell_type_name(CellType t) {
    const int n = static_cast<int>(t);
    // Kinds are numbered from 1 but the array from 0: SPAWNER_UP is 1 and reads NAMES[0]. A value
    // outside 1 to 383, possible through a cast, gives "?".
    return n >= 1 && n <= CELL_TYPE_COUNT ? NAMES[n - 1] : "?";
}

// The order differs from the catalogue in places, for example TUNNEL comes after CRATER here but
// before GEM there, so a position can't be computed from a kind's number. An entry dropped without
// lowering PLACEABLE_COUNT would leave a trailing 0, which is no kind.
const std::array<CellType, PLACEABLE_COUNT> PLACEABLE_TYPES = {
    T::SPAWNER_UP,
    T::SPAWNER_RIGHT,
    T::SPAWNER_DOWN,
    T::SPAWNER_LEFT,
    T::ROCK,
    T::EXIT,
    T::RED_EXIT,
    T::ORANGE_EXIT,
    T::YELLOW_EXIT,
    T::GREEN_EXIT,
    T::BLUE_EXIT,
    T::PURPLE_EXIT,
    T::RED_PAINTER,
    T::ORANGE_PAINTER,
    T::YELLOW_PAINTER,
    T::GREEN_PAINTER,
    T::BLUE_PAINTER,
    T::PURPLE_PAINTER,
    T::WHITE_PAINTER,
    T::RED_TRAP,
    T::ORANGE_TRAP,
    T::YELLOW_TRAP,
    T::GREEN_TRAP,
    T::BLUE_TRAP,
    T::PURPLE_TRAP,
    T::WHITE_TRAP,
    T::RED_NO_TRAP,
    T::ORANGE_NO_TRAP,
    T::YELLOW_NO_TRAP,
    T::GREEN_NO_TRAP,
    T::BLUE_NO_TRAP,
    T::PURPLE_NO_TRAP,
    T::WHITE_NO_TRAP,
    T::WHITE_ARROW_UP,
    T::RED_ARROW_UP,
    T::ORANGE_ARROW_UP,
    T::YELLOW_ARROW_UP,
    T::GREEN_ARROW_UP,
    T::BLUE_ARROW_UP,
    T::PURPLE_ARROW_UP,
    T::WHITE_ARROW_DOWN,
    T::RED_ARROW_DOWN,
    T::ORANGE_ARROW_DOWN,
    T::YELLOW_ARROW_DOWN,
    T::GREEN_ARROW_DOWN,
    T::BLUE_ARROW_DOWN,
    T::PURPLE_ARROW_DOWN,
    T::WHITE_ARROW_RIGHT,
    T::RED_ARROW_RIGHT,
    T::ORANGE_ARROW_RIGHT,
    T::YELLOW_ARROW_RIGHT,
    T::GREEN_ARROW_RIGHT,
    T::BLUE_ARROW_RIGHT,
    T::PURPLE_ARROW_RIGHT,
    T::WHITE_ARROW_LEFT,
    T::RED_ARROW_LEFT,
    T::ORANGE_ARROW_LEFT,
    T::YELLOW_ARROW_LEFT,
    T::GREEN_ARROW_LEFT,
    T::BLUE_ARROW_LEFT,
    T::PURPLE_ARROW_LEFT,
    T::SPIDER_UP,
    T::SPIDER_RIGHT,
    T::SPIDER_DOWN,
    T::SPIDER_LEFT,
    T::BABY_SPIDER_UP,
    T::BABY_SPIDER_RIGHT,
    T::BABY_SPIDER_DOWN,
    T::BABY_SPIDER_LEFT,
    T::RIGHT_SPIDER_UP,
    T::RIGHT_SPIDER_RIGHT,
    T::RIGHT_SPIDER_DOWN,
    T::RIGHT_SPIDER_LEFT,
    T::LEFT_SPIDER_UP,
    T::LEFT_SPIDER_RIGHT,
    T::LEFT_SPIDER_DOWN,
    T::LEFT_SPIDER_LEFT,
    T::WATER,
    T::LEAF,
    T::LEAF_HOLE,
    T::GEM,
    T::CRATER,
    T::TUNNEL,
    T::SAND,
    T::MUD,
    T::GRASS,
    T::SOAP,
    T::ERASER,
    T::FOREGROUND_ERASER,
    T::BACKGROUND_ERASER,
};

// Searches linearly: SPAWNER_UP gives 0 and ROCK gives 4, while kinds outside the palette, such as
// EMPTY or the rock neighbour codes, give -1.
int placeable_index(CellType t) {
    for (int i = 0; i < PLACEABLE_COUNT; ++i)
        if (PLACEABLE_TYPES[i] == t)
            return i;
    return -1;
}

Rgb EXIT_COLOR(CellType exit_kind) {
    switch (exit_kind) {
    case T::RED_EXIT: return {255, 0, 0};
    case T::ORANGE_EXIT: return {255, 165, 0};
    case T::YELLOW_EXIT: return {255, 255, 0};
    case T::GREEN_EXIT: return {0, 200, 0};
    case T::BLUE_EXIT: return {0, 0, 255};
    case T::PURPLE_EXIT: return {128, 0, 128};
    // The plain EXIT lands here too, so white does not tell it from a kind that is no exit.
    default: return {255, 255, 255};
    }
}

bool is_spawner(CellType t) { return in_range(t, T::SPAWNER_UP, T::SPAWNER_LEFT); }
bool is_exit(CellType t) { return in_range(t, T::EXIT, T::PURPLE_EXIT); }
bool is_big_spider(CellType t) { return in_range(t, T::SPIDER_UP, T::SPIDER_LEFT); }
bool is_baby_spider(CellType t) { return in_range(t, T::BABY_SPIDER_UP, T::BABY_SPIDER_LEFT); }
bool is_right_spider(CellType t) { return in_range(t, T::RIGHT_SPIDER_UP, T::RIGHT_SPIDER_LEFT); }
bool is_left_spider(CellType t) { return in_range(t, T::LEFT_SPIDER_UP, T::LEFT_SPIDER_LEFT); }
// Spans the big, baby, right and left families, 16 kinds in all, which must therefore stay next to
// each other in the catalogue.
bool is_any_spider(CellType t) { return in_range(t, T::SPIDER_UP, T::LEFT_SPIDER_LEFT); }
bool is_ground_type(CellType t) { return t == T::SAND || t == T::MUD || t == T::GRASS; }
// Covers 28 kinds, seven colours in each of four directions, from the first upward arrow to the
// last leftward one.
bool is_arrow(CellType t) { return in_range(t, T::WHITE_ARROW_UP, T::PURPLE_ARROW_LEFT); }
// True for everything except LEAF_HOLE, including EMPTY and the ground kinds themselves.
bool can_overlay_sand(CellType t) { return t != T::LEAF_HOLE; }
bool cant_place_on_mud(CellType t) { return is_arrow(t) || t == T::TUNNEL; }

bool cant_place_on_grass(CellType t) {
    // Must come before the mud test at the end, which answers true for a tunnel. Grass thus
    // accepts tunnels but refuses arrows and all spiders, while mud refuses arrows and tunnels but
    // not spiders.
    if (t == T::TUNNEL)
        return false;
    if (is_any_spider(t))
        return true;
    return cant_place_on_mud(t);
}

} // namespace cell_types
