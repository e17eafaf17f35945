/*
 * Puts an item on many cells at once and counts what came of it. Filling, painting a rectangle and
 * replacing each choose their cells, then pass them one by one to place_counted, which checks the
 * rules, places the item and updates the EditCount. Rectangles are cut to the board before any
 * cell is read. The level's grids are indexed [x][y], while the flat keys of the area search run
 * row by row. items_held only reads the level.
 */
#include "model/area_edits.h"

#include "model/placement.h"

#include <vector>

namespace level_widget {

using namespace cell_types;

namespace {

// What a cell holds, for telling whether an edit changed it.
struct CellState {
    CellType content, ground;
    int exit_limit;
    QString pattern;

    // The spawn pattern is read just for spawners, so a pattern left behind in another cell does
    // not make two states differ.
    static CellState of(const Level &level, int x, int y) {
        return {level.grid[x][y], level.overlay_grid[x][y], level.grid_exit_limit[x][y],
                is_spawner(level.grid[x][y]) ? level.grid_spawn_pattern[x][y] : QString()};
    }
    bool operator==(const CellState &o) const {
        return content == o.content && ground == o.ground && exit_limit == o.exit_limit &&
               pattern == o.pattern;
    }
};

// Each board cell's look, indexed [y * width + x]: its content (or, where it has none, the big
// spider whose picture covers it), its ground and an exit's limit, as one number.
std::vector<qint64> looks(const Level &level) {
    const int w = get_grid_width(level), h = get_grid_height(level);
    // Filled in two passes: first each cell's own content, then the big spiders, which spread into
    // empty cells only. The second pass thus cannot hide an item that stands under a spider's
    // picture.
    std::vector<CellType> shown(static_cast<size_t>(w) * h, CellType::EMPTY);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const CellType content = level.grid[x][y];
            if (content != CellType::EMPTY)
                shown[static_cast<size_t>(y) * w + x] = content;
        }
    // A big spider at (2, 3) also covers (3, 3), (2, 4) and (3, 4). Stopping one short of the last
    // row and column keeps those cells on the board.
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x)
            if (is_big_spider(level.grid[x][y]))
                for (const QPoint d : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                    CellType &covered = shown[static_cast<size_t>(y + d.y()) * w + x + d.x()];
                    if (covered == CellType::EMPTY)
                        covered = level.grid[x][y];
                }
    std::vector<qint64> result(shown.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // Cells that are not exits get 0, so a number stored there does not split an area that
            // looks the same.
            const quint32 limit =
                is_exit(level.grid[x][y]) ? static_cast<quint32>(level.grid_exit_limit[x][y]) : 0;
            // The limit takes the bits from 32 up, the content those from 12 and the ground the
            // lowest 12, so ground values must stay below 4096. Content 5 on ground 2 without a
            // limit gives 5 * 4096 + 2 = 20482.
            result[i] = (static_cast<qint64>(limit) << 32) | (static_cast<qint64>(shown[i]) << 12) |
                        static_cast<qint64>(level.overlay_grid[x][y]);
        }
    return result;
}

} // namespace

void place_counted(Level &level, CellType item, int x, int y, EditCount &count) {
    // A refused cell is left as it is. The rules are gathered as bits, so one that refuses many
    // cells still appears once in refused_by.
    const PlacementRule refused = refusal(level, item, x, y);
    if (refused != PlacementRule::NONE) {
        ++count.refused;
        count.refused_by |= static_cast<int>(refused);
        return;
    }
    const CellState before = CellState::of(level, x, y);
    // Only a ground item is asked about content it drives out; an item that merely replaces
    // another counts as a change, not a removal.
    const PlacementRule removed =
        is_ground_type(item) ? removal(item, before.content) : PlacementRule::NONE;
    fill_with_item(level, item, x, y);
    if (removed != PlacementRule::NONE && before.content != CellType::EMPTY) {
        ++count.removed;
        count.removed_by |= static_cast<int>(removed);
    }
    // Compares this one cell, so placing what is already there counts as no change. A cell can be
    // counted as both removed and changed.
    if (!(CellState::of(level, x, y) == before))
        ++count.changed;
}

EditCount fill_area(Level &level, CellType item, const QPoint &cell, FillBy by) {
    EditCount count;
    const int w = get_grid_width(level), h = get_grid_height(level);
    if (!board_rect(level).contains(cell))
        return count;
    // Such items go into the chosen cell alone and never spread over the area.
    if (placed_per_press(item)) {
        place_counted(level, item, cell.x(), cell.y(), count);
        return count;
    }
    const std::vector<qint64> key = by == FillBy::LOOK ? looks(level) : layer_key(level, item);
    // The area is found first, so that what the item changes does not steer the search.
    for (const QPoint &p : connected_cells(key, w, h, cell))
        place_counted(level, item, p.x(), p.y(), count);
    return count;
}

EditCount paint_rect(Level &level, CellType item, const QRect &cells, bool border_only) {
    EditCount count;
    // If the rectangle misses the board, the intersection is empty and the loops do not run. A
    // rectangle from x = -2 to 3 is visited from x = 0, and its left border, at -2, is not drawn.
    const QRect r = cells & board_rect(level);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            // The sides of the rectangle as given: cut by the board's edge, it has no side there.
            const bool on_border =
                x == cells.left() || x == cells.right() || y == cells.top() || y == cells.bottom();
            if (!border_only || on_border)
                place_counted(level, item, x, y, count);
        }
    return count;
}

EditCount replace_item(Level &level, CellType from, CellType to, const QRect &cells) {
    EditCount count;
    if (from == to)
        return count;
    // The replaced item decides which layer is searched, ground or content.
    const bool by_ground = is_ground_type(from);
    const QRect r = cells & board_rect(level);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((by_ground ? level.overlay_grid[x][y] : level.grid[x][y]) != from)
                continue;
            // Limit and pattern are copied before placing, which may overwrite them. They are
            // carried over only from exit to exit and from spawner to spawner: an exit with limit
            // 5 that changes colour keeps its 5.
            const int limit = level.grid_exit_limit[x][y];
            const QString pattern = level.grid_spawn_pattern[x][y];
            place_counted(level, to, x, y, count);
            if (is_exit(from) && is_exit(level.grid[x][y]) &&
                level.grid_exit_limit[x][y] != limit) {
                level.grid_exit_limit[x][y] = limit;
                // Called after the old limit is written back, so that it works from that value.
                update_exit_limits(level);
            }
            if (is_spawner(from) && is_spawner(level.grid[x][y])) {
                level.grid_spawn_pattern[x][y] = pattern;
                update_spawn_patterns(level);
            }
        }
    return count;
}

std::vector<std::pair<CellType, int>> items_held(const Level &level, const QRect &cells) {
    // Indexed by the numeric value of the cell type. Each cell adds two entries, content and
    // ground, so a 3 by 2 rectangle adds 12.
    std::vector<int> tally(CELL_TYPE_COUNT + 1, 0);
    const QRect r = cells & board_rect(level);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            ++tally[static_cast<size_t>(level.grid[x][y])];
            ++tally[static_cast<size_t>(level.overlay_grid[x][y])];
        }
    std::vector<std::pair<CellType, int>> held;
    // The result follows the order of PLACEABLE_TYPES, not the counts or positions, and leaves out
    // types that are absent or not in that list.
    for (const CellType kind : PLACEABLE_TYPES)
        if (tally[static_cast<size_t>(kind)] > 0)
            held.emplace_back(kind, tally[static_cast<size_t>(kind)]);
    return held;
}

} // namespace level_widget
