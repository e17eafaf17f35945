/*
 * Moves rectangles of cells between a level and free-standing blocks, and turns blocks. A block
 * holds parallel arrays that share one index, so a cell's content, ground, exit limit and spawn
 * pattern must move together unless there is a reason not to. Both copying and pasting clip to the
 * board, and clearing is the pasting of an empty block.
 */
#include "model/cell_block.h"

#include <algorithm>
#include <utility>

namespace level_widget {

using namespace cell_types;

bool CellBlock::operator==(const CellBlock &o) const {
    return width == o.width && height == o.height && content == o.content && ground == o.ground &&
           exit_limit == o.exit_limit && spawn_pattern == o.spawn_pattern;
}

// The corners may come in any order and both belong to the result: (4, 1) and (2, 3) give the 3 by
// 3 cells from (2, 1) to (4, 3), and equal points give one cell.
QRect cells_between(const QPoint &a, const QPoint &b) {
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

CellBlock make_block(int width, int height) {
    CellBlock block;
    // Negative sizes count as 0, which leaves the arrays empty.
    block.width = std::max(0, width);
    block.height = std::max(0, height);
    const size_t n = static_cast<size_t>(block.width) * block.height;
    block.content.assign(n, CellType::EMPTY);
    block.ground.assign(n, CellType::EMPTY);
    block.exit_limit.assign(n, 0);
    block.spawn_pattern.assign(n, DEFAULT_SPAWN_PATTERN);
    return block;
}

CellBlock copy_block(const Level &level, const QRect &cells) {
    // The block shrinks to the part on the board, so a request for columns -2 to 3 yields 4
    // columns starting at 0. A rectangle wholly outside yields an empty block.
    const QRect r = cells & board_rect(level);
    CellBlock block = make_block(r.width(), r.height());
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int i = block.index(x, y), bx = r.x() + x, by = r.y() + y;
            block.content[i] = level.grid[bx][by];
            block.ground[i] = level.overlay_grid[bx][by];
            // Other cells keep the defaults from make_block, so leftover limits or patterns in the
            // level cannot make two equal-looking blocks compare unequal.
            if (is_exit(block.content[i]))
                block.exit_limit[i] = level.grid_exit_limit[bx][by];
            if (is_spawner(block.content[i]))
                block.spawn_pattern[i] = level.grid_spawn_pattern[bx][by];
        }
    return block;
}

void paste_block(Level &level, const CellBlock &block, const QPoint &top_left) {
    const QRect board = board_rect(level);
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int bx = top_left.x() + x, by = top_left.y() + y;
            // Cells that fall off the board are dropped and the rest keep their places.
            if (!board.contains(bx, by))
                continue;
            const int i = block.index(x, y);
            const CellType content = block.content[i];
            level.grid[bx][by] = content;
            level.overlay_grid[bx][by] = block.ground[i];
            // Writing the default for other contents removes the limit or pattern of an exit or
            // spawner that is being overwritten.
            level.grid_exit_limit[bx][by] = is_exit(content) ? block.exit_limit[i] : 0;
            level.grid_spawn_pattern[bx][by] =
                is_spawner(content) ? block.spawn_pattern[i] : DEFAULT_SPAWN_PATTERN;
        }
    // Runs once, after the whole block is in place, and even if no cell was written.
    update_exit_limits(level);
    update_spawn_patterns(level);
}

void clear_cells(Level &level, const QRect &cells) {
    const QRect r = cells & board_rect(level);
    paste_block(level, make_block(r.width(), r.height()), r.topLeft());
}

CellBlock turn_block(const CellBlock &block, Turn turn) {
    const bool swap = swaps_sides(turn);
    CellBlock out =
        make_block(swap ? block.height : block.width, swap ? block.width : block.height);
    const auto position = [&](int x, int y) {
        turn_position(turn, block.width, block.height, x, y);
        return QPoint(x, y);
    };
    // Where each big spider lands, and the top left of the square its old square becomes.
    std::vector<std::pair<QPoint, QPoint>> spiders;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int from = block.index(x, y);
            const QPoint to = position(x, y);
            const int i = out.index(to.x(), to.y());
            out.content[i] = turned(block.content[from], turn);
            out.ground[i] = block.ground[from];
            out.exit_limit[i] = block.exit_limit[from];
            out.spawn_pattern[i] = block.spawn_pattern[from];
            if (is_big_spider(out.content[i])) {
                // (x + 1, y + 1) is the opposite corner of the spider's 2 by 2 square. If a turn
                // takes (0, 0) to (1, 0) and (1, 1) to (0, 1), the smaller coordinates give (0, 0)
                // as the new top left.
                const QPoint far = position(x + 1, y + 1);
                spiders.emplace_back(to,
                                     QPoint(std::min(to.x(), far.x()), std::min(to.y(), far.y())));
            }
        }
    // The spider moves to the top left of its square; what stood there takes its old cell, so
    // the square holds the same cells. A square that reached past the block stays as it is.
    for (const auto &[at, corner] : spiders) {
        // Only negative corners need the check, since a corner never exceeds the spider's own
        // cell, which lies in the block. The swaps wait for this second pass because the first
        // would still overwrite cells.
        if (corner == at || corner.x() < 0 || corner.y() < 0)
            continue;
        const int a = out.index(at.x(), at.y()), b = out.index(corner.x(), corner.y());
        // The limit and pattern follow the content, but the ground stays, as it has already been
        // turned cell by cell.
        std::swap(out.content[a], out.content[b]);
        std::swap(out.exit_limit[a], out.exit_limit[b]);
        std::swap(out.spawn_pattern[a], out.spawn_pattern[b]);
    }
    return out;
}

} // namespace level_widget
