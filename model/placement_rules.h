// The placement rules: each rule by which an item is refused on a cell, or by which laid ground
// takes the content of a cell away, with the sentence that the status bar shows for it
// ("Arrows can't go on grass"). Placement applies them (model/placement.h).
#pragma once

#include "model/level_state.h"

#include <QString>

namespace level_widget {

// One rule each; NONE where no rule applies. They are bits, so that a set of them fits an int.
enum class PlacementRule : int {
    NONE = 0,
    ARROWS_NOT_ON_GRASS = 1,
    SPIDERS_NOT_ON_GRASS = 2,
    ARROWS_NOT_ON_MUD = 4,
    TUNNELS_NOT_ON_MUD = 8,
    SAND_COVERS_LEAF_HOLES = 16,
    BIG_SPIDER_NEEDS_ROOM = 32,
};
constexpr int PLACEMENT_RULE_COUNT = 6;

// The rule by which a cell's `ground` refuses `item`: grass takes no arrows or spiders, mud no
// arrows or tunnels; NONE for every other pairing (sand takes every item).
PlacementRule ground_refusal(CellType ground, CellType item);
// The rule that refuses `item` on board cell (x, y) of the level as it stands, or NONE when it
// may go there (ground items and erasers are never refused).
PlacementRule refusal(const Level &level, CellType item, int x, int y);
// The rule by which laying `ground` takes `content` away from its cell, or NONE when it stays.
PlacementRule removal(CellType ground, CellType content);

// The rule as a sentence, in the user's language.
QString rule_text(PlacementRule rule);
// The sentences of a set of rules (PlacementRule bits), in the order of the enumeration,
// joined by "; ".
QString rules_text(int rules);

} // namespace level_widget
