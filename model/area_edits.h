// Edits of many cells at once that tell what they did: a fill of the area that looks the same
// (or the same in one layer), a rectangle filled or only its border, and the replacement of
// one item by another. Each cell goes through the placement rules (placement.h); the count says
// how many cells changed, how many the rules refused and how many lost their content to laid
// ground, and by which rules.
#pragma once

#include "model/level_state.h"
#include "model/placement_rules.h"

#include <QPoint>
#include <QRect>

#include <utility>
#include <vector>

namespace level_widget {

struct EditCount {
    int changed = 0;    // cells whose layers, exit limit or spawner pattern differ afterwards
    int refused = 0;    // cells where a rule refused the item
    int removed = 0;    // cells whose content the laid ground took away
    int refused_by = 0; // the rules that refused, as PlacementRule bits
    int removed_by = 0; // the rules that removed

    bool operator==(const EditCount &o) const {
        return changed == o.changed && refused == o.refused && removed == o.removed &&
               refused_by == o.refused_by && removed_by == o.removed_by;
    }
};

// Applies `item` to board cell (x, y) as fill_with_item does, unless a rule refuses it there
// (a big spider without room included), and adds what happened to `count`.
void place_counted(Level &level, CellType item, int x, int y, EditCount &count);

// Which cells a fill spreads through from the clicked one.
enum class FillBy {
    LOOK,  // the same content, ground and exit limit: what the board shows
    LAYER, // the same ground for ground items and the background eraser, else the same content
};

// Applies `item` to the 4-connected area of board cells around `cell` that match it by `by`.
// The three cells that a big spider's picture covers besides its own count as showing the
// spider (by LOOK). Spawners and big spiders go on the clicked cell alone (placed_per_press).
EditCount fill_area(Level &level, CellType item, const QPoint &cell, FillBy by);

// Applies `item` to every board cell of the rectangle, or with `border_only` to the cells of
// its four sides.
EditCount paint_rect(Level &level, CellType item, const QRect &cells, bool border_only);

// Every board cell of `cells` that holds `from` (as its content, or as its ground for a ground
// kind) gets `to` instead, through the rules: another ground, another content, or an eraser
// for nothing. An exit that becomes another exit keeps its limit, a spawner that becomes
// another spawner its pattern.
EditCount replace_item(Level &level, CellType from, CellType to, const QRect &cells);

// The palette items that board cells of `cells` hold, as content or as ground, each with the
// number of cells holding it, in palette order.
std::vector<std::pair<CellType, int>> items_held(const Level &level, const QRect &cells);

} // namespace level_widget
