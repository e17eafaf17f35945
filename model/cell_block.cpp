/*
 * Moves rectangles of cells between a level and a free-standing block, and turns such blocks.
 * Level grids are indexed [x][y] while a block is stored row by row, so each loop converts through
 * the block's index. An exit limit or spawner pattern is kept only where the content is an exit or
 * a spawner; elsewhere it is reset to 0 or the default. Pasting and clearing write the grids first
 * and then run the two table updates once, whereas copying and turning leave their source
 * unchanged.
 */
#include "model/cell_block.h"

#include "model/placement_rules.h"

#include <algorithm>
#include <utility>

namespace level_widget {

using namespace cell_types;

// Both sizes are compared as well as the arrays, since a 2 × 3 and a 3 × 2 block of empty cells
// hold equal arrays.
bool CellBlock::operator==(const CellBlock &o) const {
    return width == o.width && height == o.height && content == o.content && ground == o.ground &&
           exit_limit == o.exit_limit && spawn_pattern == o.spawn_pattern;
}

QRect cells_between(const QPoint &a, const QPoint &b) {
    // QRect built from two points includes both of them, so equal points give one cell, and (5, 2)
    // with (3, 4) gives columns 3 to 5 and rows 2 to 4.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

CellBlock make_block(int width, int height) {
    CellBlock block;
    // Negative sizes become 0, which gives an empty block instead of a huge cell count once
    // converted to size_t.
    block.width = std::max(0, width);
    block.height = std::max(0, height);
    const size_t n = static_cast<size_t>(block.width) * block.height;
    block.content.assign(n, CellType::EMPTY);
    block.ground.assign(n, CellType::EMPTY);
    block.exit_limit.assign(n, 0);
    block.spawn_pattern.assign(n, DEFAULT_SPAWN_PATTERN);
    return block;
}

CellBlock copy_block(const Level &level, const QRect &cells, Layers layers) {
    // A rectangle wholly off the board intersects to a null one of size 0 × 0, so the result is an
    // empty block. A partly outside one shrinks, and block cell (0, 0) is then the first cell on
    // the board, not the corner asked for.
    const QRect r = cells & board_rect(level);
    CellBlock block = make_block(r.width(), r.height());
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int i = block.index(x, y), bx = r.x() + x, by = r.y() + y;
            if (layers != Layers::GROUND)
                block.content[i] = level.grid[bx][by];
            if (layers != Layers::CONTENT)
                block.ground[i] = level.overlay_grid[bx][by];
            // This tests the block's content, not the level's: when only ground is copied the
            // content is still EMPTY, so no limit or pattern is picked up.
            if (is_exit(block.content[i]))
                block.exit_limit[i] = level.grid_exit_limit[bx][by];
            if (is_spawner(block.content[i]))
                block.spawn_pattern[i] = level.grid_spawn_pattern[bx][by];
        }
    return block;
}

void paste_block(Level &level, const CellBlock &block, const QPoint &top_left, Layers layers,
                 EditCount *count) {
    const QRect board = board_rect(level);
    EditCount counted;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int bx = top_left.x() + x, by = top_left.y() + y;
            if (!board.contains(bx, by))
                continue;
            const int i = block.index(x, y);
            // The four values start as what the board holds, so whatever the chosen layers don't
            // replace is written back as it was.
            CellType content = level.grid[bx][by], ground = level.overlay_grid[bx][by];
            int limit = level.grid_exit_limit[bx][by];
            QString pattern = level.grid_spawn_pattern[bx][by];
            // Whole cells are taken unconditionally, empty ones included, and without asking the
            // placement rules; those are consulted only when a single layer is pasted.
            bool takes_content = layers == Layers::BOTH;
            if (layers == Layers::CONTENT && block.content[i] != CellType::EMPTY) {
                // A big spider's room is the block's own affair, as when it is pasted whole.
                const PlacementRule rule = refusal(level, block.content[i], bx, by);
                takes_content =
                    rule == PlacementRule::NONE || rule == PlacementRule::BIG_SPIDER_NEEDS_ROOM;
                if (!takes_content) {
                    ++counted.refused;
                    counted.refused_by |= static_cast<int>(rule);
                }
            }
            if (takes_content) {
                content = block.content[i];
                limit = block.exit_limit[i];
                pattern = block.spawn_pattern[i];
            }
            if (layers == Layers::BOTH ||
                (layers == Layers::GROUND && block.ground[i] != CellType::EMPTY)) {
                ground = block.ground[i];
                // In a ground paste, content is still the board's own, so this asks whether the
                // new ground drives out what stands there.
                const PlacementRule rule =
                    layers == Layers::GROUND ? removal(ground, content) : PlacementRule::NONE;
                if (rule != PlacementRule::NONE) {
                    content = CellType::EMPTY;
                    ++counted.removed;
                    counted.removed_by |= static_cast<int>(rule);
                }
            }
            // This comes after any removal, so an exit or spawner that the ground took away leaves
            // no limit or pattern behind.
            limit = is_exit(content) ? limit : 0;
            if (!is_spawner(content))
                pattern = DEFAULT_SPAWN_PATTERN;
            // The comparison must precede the writes below, and it counts a cell once however many
            // of its values differ.
            counted.changed += content != level.grid[bx][by] ||
                               ground != level.overlay_grid[bx][by] ||
                               limit != level.grid_exit_limit[bx][by] ||
                               pattern != level.grid_spawn_pattern[bx][by];
            level.grid[bx][by] = content;
            level.overlay_grid[bx][by] = ground;
            level.grid_exit_limit[bx][by] = limit;
            level.grid_spawn_pattern[bx][by] = pattern;
        }
    // Both updates wait until every cell is written, so they work on the finished grids. The
    // changed count was settled before them and does not include anything they alter.
    update_exit_limits(level);
    update_spawn_patterns(level);
    // The caller's count is overwritten, not added to.
    if (count)
        *count = counted;
}

void clear_cells(Level &level, const QRect &cells, Layers layers) {
    const QRect r = cells & board_rect(level);
    // QRect's bottom and right are inclusive, hence <=. For a null intersection they are -1, so
    // nothing is cleared.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (layers != Layers::GROUND) {
                level.grid[x][y] = CellType::EMPTY;
                level.grid_exit_limit[x][y] = 0;
                level.grid_spawn_pattern[x][y] = DEFAULT_SPAWN_PATTERN;
            }
            if (layers != Layers::CONTENT)
                level.overlay_grid[x][y] = CellType::EMPTY;
        }
    update_exit_limits(level);
    update_spawn_patterns(level);
}

// Works in three passes: ground by plain turning, then targets for big spiders, then all content
// around those targets. Content, limit and pattern move together to one cell, and each source cell
// gets a different target, so nothing is lost or overwritten.
CellBlock turn_block(const CellBlock &block, Turn turn) {
    const bool swap = swaps_sides(turn);
    CellBlock out =
        make_block(swap ? block.height : block.width, swap ? block.width : block.height);
    // x and y are the lambda's own copies, so turning them in place leaves the loop variables
    // alone.
    const auto position = [&](int x, int y) {
        turn_position(turn, block.width, block.height, x, y);
        return QPoint(x, y);
    };
    const size_t n = block.content.size();
    // Each cell's ground, and at first its content, goes where the turn takes the cell.
    std::vector<int> plain(n);
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const QPoint to = position(x, y);
            plain[block.index(x, y)] = out.index(to.x(), to.y());
            out.ground[plain[block.index(x, y)]] = block.ground[block.index(x, y)];
        }
    // A big spider goes to the top left of the square that its own square turns into.
    std::vector<int> spider_to(n, -1), spider_from(n, -1);
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int from = block.index(x, y);
            if (!is_big_spider(block.content[from]))
                continue;
            // The square's two opposite corners are turned and the smaller coordinates taken.
            // Mirrored left to right in a block 4 wide, a spider at column 1 covers 1 and 2, which
            // become 2 and 1, so it stays at 1. At column 3 the corners become 0 and -1, and the
            // -1 is wrapped to column 3.
            const QPoint to = position(x, y), far = position(x + 1, y + 1);
            int cx = std::min(to.x(), far.x()), cy = std::min(to.y(), far.y());
            if (cx < 0)
                cx = out.width - 1;
            if (cy < 0)
                cy = out.height - 1;
            const int i = out.index(cx, cy);
            // A target is given to one spider only, which keeps spider_to and spider_from exact
            // inverses; the walk below relies on that to end.
            if (spider_from[i] < 0) {
                spider_to[from] = i;
                spider_from[i] = from;
            }
        }
    // Every other content takes its own turned cell; where a spider took that, the cell that
    // spider's own turned cell was, and so on along spiders that took those.
    for (size_t from = 0; from < n; ++from) {
        int i = spider_to[from];
        if (i < 0) {
            i = plain[from];
            // Mirroring the row spider, A, B left to right puts the spider at 1. A's own turned
            // cell is 1 too, so A moves on to cell 2, the spider's plain turned cell, and B goes
            // to 0. The walk can't loop, because it starts from a cell that is no placed spider's
            // source and no two cells share a turned cell.
            while (spider_from[i] >= 0)
                i = plain[spider_from[i]];
        }
        out.content[i] = turned(block.content[from], turn);
        out.exit_limit[i] = block.exit_limit[from];
        out.spawn_pattern[i] = block.spawn_pattern[from];
    }
    return out;
}

} // namespace level_widget
