/*
 * Works out what a cell kind and a cell position become under a mirror or a rotation. Kinds are
 * looked up in one table whose rows hold the four facings of a thing in clockwise order, so that a
 * turn is arithmetic on the column. turned() changes the kind alone and turn_position() the
 * coordinates alone; turning a whole block takes both, with swaps_sides() telling whether the
 * result has its sides exchanged.
 */
#include "model/turns.h"

#include <array>
#include <optional>
#include <utility>

namespace level_widget {

using cell_types::CellType;
using T = CellType;

namespace {

// The four ways a kind may face, in clockwise order.
enum Way { UP, RIGHT, DOWN, LEFT };

using Family = std::array<CellType, 4>; // indexed by Way

// Every kind that faces a way, one family per thing.
const Family FAMILIES[] = {
    {T::SPAWNER_UP, T::SPAWNER_RIGHT, T::SPAWNER_DOWN, T::SPAWNER_LEFT},
    {T::SPIDER_UP, T::SPIDER_RIGHT, T::SPIDER_DOWN, T::SPIDER_LEFT},
    {T::BABY_SPIDER_UP, T::BABY_SPIDER_RIGHT, T::BABY_SPIDER_DOWN, T::BABY_SPIDER_LEFT},
    {T::RIGHT_SPIDER_UP, T::RIGHT_SPIDER_RIGHT, T::RIGHT_SPIDER_DOWN, T::RIGHT_SPIDER_LEFT},
    {T::LEFT_SPIDER_UP, T::LEFT_SPIDER_RIGHT, T::LEFT_SPIDER_DOWN, T::LEFT_SPIDER_LEFT},
    {T::WHITE_ARROW_UP, T::WHITE_ARROW_RIGHT, T::WHITE_ARROW_DOWN, T::WHITE_ARROW_LEFT},
    {T::RED_ARROW_UP, T::RED_ARROW_RIGHT, T::RED_ARROW_DOWN, T::RED_ARROW_LEFT},
    {T::ORANGE_ARROW_UP, T::ORANGE_ARROW_RIGHT, T::ORANGE_ARROW_DOWN, T::ORANGE_ARROW_LEFT},
    {T::YELLOW_ARROW_UP, T::YELLOW_ARROW_RIGHT, T::YELLOW_ARROW_DOWN, T::YELLOW_ARROW_LEFT},
    {T::GREEN_ARROW_UP, T::GREEN_ARROW_RIGHT, T::GREEN_ARROW_DOWN, T::GREEN_ARROW_LEFT},
    {T::BLUE_ARROW_UP, T::BLUE_ARROW_RIGHT, T::BLUE_ARROW_DOWN, T::BLUE_ARROW_LEFT},
    {T::PURPLE_ARROW_UP, T::PURPLE_ARROW_RIGHT, T::PURPLE_ARROW_DOWN, T::PURPLE_ARROW_LEFT},
};
// Row indexes into FAMILIES, counted from 0. They must be adjusted when a row is inserted above
// these two or the rows change order.
constexpr int RIGHT_SPIDERS = 3, LEFT_SPIDERS = 4;

struct Facing {
    int family;
    Way way;
};

std::optional<Facing> facing_of(CellType kind) {
    for (int f = 0; f < static_cast<int>(std::size(FAMILIES)); ++f)
        for (int w = 0; w < 4; ++w)
            if (FAMILIES[f][w] == kind)
                return Facing{f, static_cast<Way>(w)};
    return std::nullopt;
}

// Rotations add steps modulo 4: LEFT (3) clockwise is (3 + 1) % 4 = 0, UP. Counter-clockwise adds
// 3 instead of subtracting 1, so that UP (0) gives 3, LEFT, and no negative remainder arises.
Way turned_way(Way way, Turn turn) {
    switch (turn) {
    case Turn::MIRROR_HORIZONTALLY: return way == LEFT ? RIGHT : way == RIGHT ? LEFT : way;
    case Turn::MIRROR_VERTICALLY: return way == UP ? DOWN : way == DOWN ? UP : way;
    case Turn::ROTATE_180: return static_cast<Way>((way + 2) % 4);
    case Turn::ROTATE_CLOCKWISE: return static_cast<Way>((way + 1) % 4);
    case Turn::ROTATE_COUNTER_CLOCKWISE: return static_cast<Way>((way + 3) % 4);
    }
    return way;
}

bool is_mirror(Turn turn) {
    return turn == Turn::MIRROR_HORIZONTALLY || turn == Turn::MIRROR_VERTICALLY;
}

} // namespace

bool swaps_sides(Turn turn) {
    return turn == Turn::ROTATE_CLOCKWISE || turn == Turn::ROTATE_COUNTER_CLOCKWISE;
}

CellType turned(CellType kind, Turn turn) {
    const std::optional<Facing> facing = facing_of(kind);
    if (!facing)
        return kind;
    int family = facing->family;
    // A mirror also reverses handedness: RIGHT_SPIDER_UP mirrored horizontally becomes
    // LEFT_SPIDER_UP. Rotations keep the row.
    if (is_mirror(turn) && family == RIGHT_SPIDERS)
        family = LEFT_SPIDERS;
    else if (is_mirror(turn) && family == LEFT_SPIDERS)
        family = RIGHT_SPIDERS;
    return FAMILIES[family][turned_way(facing->way, turn)];
}

void turn_position(Turn turn, int width, int height, int &x, int &y) {
    // The rotations overwrite x before they compute y, so both start from copies.
    const int ox = x, oy = y;
    switch (turn) {
    case Turn::MIRROR_HORIZONTALLY: x = width - 1 - ox; break;
    case Turn::MIRROR_VERTICALLY: y = height - 1 - oy; break;
    case Turn::ROTATE_180:
        x = width - 1 - ox;
        y = height - 1 - oy;
        break;
    // Width and height are those of the block before the turn. In a block 3 wide and 2 high, (2,
    // 0) lands on (1, 2) of a block 2 wide and 3 high.
    case Turn::ROTATE_CLOCKWISE:
        x = height - 1 - oy;
        y = ox;
        break;
    case Turn::ROTATE_COUNTER_CLOCKWISE:
        x = oy;
        y = width - 1 - ox;
        break;
    }
}

} // namespace level_widget
