/*
 * Keeps a level's board in step with its numbered tables. Exit limits and spawner patterns exist
 * twice: per cell, where they stay with their item, and in tables that follow scan order. The
 * update functions copy one form into the other, so code that changes cells must refresh the
 * tables before they are read, and code that fills the tables must copy them back to the cells.
 */
#include "model/level_state.h"

#include <QList>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

// Whether two levels of the same board size agree on the board part of their layers and of the
// exit-limit grid. Cells beyond the board are never shown, written or read.
bool same_board(const Level &a, const Level &b) {
    const int w = get_grid_width(a), h = get_grid_height(a);
    const auto layer_fits = [w, h](const Grid &g) {
        return static_cast<int>(g.size()) >= w && (w == 0 || static_cast<int>(g[0].size()) >= h);
    };
    const bool a_fits = layer_fits(a.grid) && layer_fits(a.overlay_grid);
    const bool b_fits = layer_fits(b.grid) && layer_fits(b.overlay_grid);
    // A level without grids lands here; comparing the containers whole avoids indexing columns
    // that do not exist.
    if (!a_fits || !b_fits)
        return a.grid == b.grid && a.overlay_grid == b.overlay_grid &&
               a.grid_exit_limit == b.grid_exit_limit;
    for (int x = 0; x < w; ++x) {
        const auto column_equal = [x, h](const auto &p, const auto &q) {
            // Compares the first h rows only: on a 25×14 board, rows 14 and 15 of the 16-row limit
            // grid do not count.
            return std::equal(p[x].begin(), p[x].begin() + h, q[x].begin());
        };
        if (!column_equal(a.grid, b.grid) || !column_equal(a.overlay_grid, b.overlay_grid) ||
            !column_equal(a.grid_exit_limit, b.grid_exit_limit))
            return false;
        // The content columns are known to be equal by now, so testing a's cell for a spawner
        // covers b's too. Patterns left in other cells are ignored.
        for (int y = 0; y < h; ++y)
            if (cell_types::is_spawner(a.grid[x][y]) &&
                a.grid_spawn_pattern[x][y] != b.grid_spawn_pattern[x][y])
                return false;
    }
    return true;
}

} // namespace

// The sizes are compared first because same_board takes the board size from its first argument
// alone. The tables are compared over all 99 entries, including those past the last exit or
// spawner.
bool Level::operator==(const Level &o) const {
    return _grid_size == o._grid_size && exit_limit == o.exit_limit &&
           spawn_pattern == o.spawn_pattern && max_arrows == o.max_arrows && max_red == o.max_red &&
           max_orange == o.max_orange && max_yellow == o.max_yellow && max_green == o.max_green &&
           max_blue == o.max_blue && max_purple == o.max_purple && max_tunnels == o.max_tunnels &&
           timed_arrows_max == o.timed_arrows_max && timed_arrows_min == o.timed_arrows_min &&
           win_condition == o.win_condition && same_board(*this, o);
}

int grid_width_of(GridSize size) {
    switch (size) {
    case GridSize::MAX: return MAX_GRID_WIDTH;
    case GridSize::MIN: return MIN_GRID_WIDTH;
    default: return MID_GRID_WIDTH;
    }
}

int grid_height_of(GridSize size) {
    switch (size) {
    case GridSize::MAX: return MAX_GRID_HEIGHT;
    case GridSize::MIN: return MIN_GRID_HEIGHT;
    default: return MID_GRID_HEIGHT;
    }
}

int get_grid_width(const Level &level) { return grid_width_of(level._grid_size); }
int get_grid_height(const Level &level) { return grid_height_of(level._grid_size); }
// QRect's edges are inclusive: for 25×14, right() is 24 and bottom() is 13.
QRect board_rect(const Level &level) {
    return QRect(0, 0, get_grid_width(level), get_grid_height(level));
}
// Changes the size alone, so the grids must already be large enough for it; resize_grid rebuilds
// them as well.
void set_grid_size(Level &level, GridSize size) { level._grid_size = size; }

Grid make_grid(int width, int height) {
    return Grid(static_cast<size_t>(width), std::vector<CellType>(height, CellType::EMPTY));
}

void create_grid(Level &level) {
    const int w = get_grid_width(level), h = get_grid_height(level);
    level.grid = make_grid(w, h);
    level.overlay_grid = make_grid(w, h);
    for (auto &column : level.grid_exit_limit)
        column.fill(0);
    for (auto &column : level.grid_spawn_pattern)
        column.fill(DEFAULT_SPAWN_PATTERN);
    level.exit_limit.fill(0);
    level.spawn_pattern.fill(DEFAULT_SPAWN_PATTERN);
    level.max_arrows = 20;
    level.max_red = level.max_orange = level.max_yellow = 5;
    level.max_green = level.max_blue = level.max_purple = 5;
    level.max_tunnels = 0;
    level.timed_arrows_max = 0;
    level.timed_arrows_min = 0;
    level.win_condition = QStringLiteral("all");
}

void init_grid(Level &level) {
    create_grid(level);
    int ex = 10, ey = 10, sx = 14, sy = 10;
    // The 17×9 board has rows 0 to 8, so row 10 would lie outside it.
    if (level._grid_size == GridSize::MIN) {
        ex = 8, ey = 4, sx = 11, sy = 4;
    }
    level.grid[ex][ey] = CellType::EXIT;
    level.grid[sx][sy] = CellType::SPAWNER_RIGHT;
    level.grid_exit_limit[ex][ey] = 12;
    level.exit_limit[0] = 12;
    level.win_condition = QStringLiteral("all");
}

void resize_grid(Level &level, GridSize new_size) {
    // The old size must be read before set_grid_size overwrites it. From 25×14 to 17×9, columns 0
    // to 16 and rows 0 to 8 are copied; when the board grows, the added cells stay EMPTY.
    const int old_w = get_grid_width(level), old_h = get_grid_height(level);
    set_grid_size(level, new_size);
    const int w = get_grid_width(level), h = get_grid_height(level);
    Grid content = make_grid(w, h), overlay = make_grid(w, h);
    if (!level.grid.empty()) {
        for (int x = 0; x < std::min(old_w, w); ++x)
            for (int y = 0; y < std::min(old_h, h); ++y) {
                content[x][y] = level.grid[x][y];
                overlay[x][y] = level.overlay_grid[x][y];
            }
    }
    level.grid = std::move(content);
    level.overlay_grid = std::move(overlay);
    // Runs after the new grids are in place, since the scan walks the new board. If the first of
    // three exits was cut off, the second's limit moves to entry 0 and the third's to entry 1,
    // while entry 2 keeps its old value.
    update_exit_limits(level);
    update_spawn_patterns(level);
}

ItemCounts count_items(const Level &level) {
    ItemCounts counts;
    if (level.grid.empty())
        return counts;
    const int w = get_grid_width(level), h = get_grid_height(level);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const CellType kind = level.grid[x][y];
            if (is_spawner(kind))
                ++counts.spawners;
            else if (is_exit(kind))
                ++counts.exits;
        }
    return counts;
}

// Reads the table, not the cells, so update_spawn_patterns must have run after spawners changed.
// Three spawners with the 12-letter default pattern give 36.
int get_total_ant_count(const Level &level) {
    const int n = std::clamp(count_items(level).spawners, 0, TABLE_SIZE);
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += static_cast<int>(level.spawn_pattern[i].toUcs4().size());
    return total;
}

namespace {

// Visits the first 99 cells of the board in scan order whose content passes `is_kind`, with
// their ordinal k from 0; those past the 99th have no table entry and are not visited.
template <typename Visit>
void for_each_of(const Level &level, bool (*is_kind)(CellType), Visit visit) {
    if (level.grid.empty())
        return;
    int k = 0;
    // Scan order is row by row, left to right: an exit at (5, 2) comes before one at (1, 3). The
    // table index depends on this nesting, and k grows only on a match.
    for (int y = 0; y < get_grid_height(level); ++y)
        for (int x = 0; x < get_grid_width(level) && k < TABLE_SIZE; ++x)
            if (is_kind(level.grid[x][y]))
                visit(x, y, k++);
}

template <typename Visit> void for_each_exit(const Level &level, Visit visit) {
    for_each_of(level, &is_exit, visit);
}

} // namespace

void update_exit_limits(Level &level) {
    for_each_exit(level, [&level](int x, int y, int k) {
        level.exit_limit[k] = level.grid_exit_limit[x][y];
    });
}

void update_grid_exit_limits(Level &level) {
    for_each_exit(level, [&level](int x, int y, int k) {
        level.grid_exit_limit[x][y] = level.exit_limit[k];
    });
}

void update_spawn_patterns(Level &level) {
    for_each_of(level, &is_spawner, [&level](int x, int y, int k) {
        level.spawn_pattern[k] = level.grid_spawn_pattern[x][y];
    });
}

void update_grid_spawn_patterns(Level &level) {
    for_each_of(level, &is_spawner, [&level](int x, int y, int k) {
        level.grid_spawn_pattern[x][y] = level.spawn_pattern[k];
    });
}

int get_grid_exit_limit(const Level &level, int x, int y) { return level.grid_exit_limit[x][y]; }

// Nothing is checked here: x and y must lie within 28×16. A value set on a cell without an exit is
// stored but reaches no table entry.
void set_grid_exit_limit(Level &level, int x, int y, int value) {
    level.grid_exit_limit[x][y] = value;
    update_exit_limits(level);
}

} // namespace level_widget
