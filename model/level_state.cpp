#include "model/level_state.h"

#include <QList>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

LevelState state;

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

int get_grid_width() { return grid_width_of(state._grid_size); }
int get_grid_height() { return grid_height_of(state._grid_size); }
void set_grid_size(GridSize size) { state._grid_size = size; }
void set_grid9() { set_grid_size(GridSize::MIN); }
void set_grid14() { set_grid_size(GridSize::MID); }
void set_grid16() { set_grid_size(GridSize::MAX); }

Grid make_grid(int width, int height) {
    return Grid(static_cast<size_t>(width), std::vector<CellType>(height, CellType::EMPTY));
}

void create_grid() {
    const int w = get_grid_width(), h = get_grid_height();
    state.grid = make_grid(w, h);
    state.overlay_grid = make_grid(w, h);
    for (auto &column : state.grid_exit_limit)
        column.fill(0);
    state.exit_limit.fill(0);
    state.spawn_pattern.fill(DEFAULT_SPAWN_PATTERN);
    state.max_arrows = 20;
    state.max_red = state.max_orange = state.max_yellow = 5;
    state.max_green = state.max_blue = state.max_purple = 5;
    state.max_tunnels = 0;
    state.timed_arrows_max = 0;
    state.timed_arrows_min = 0;
    state.win_condition = QStringLiteral("all");
}

void init_grid() {
    create_grid();
    int ex = 10, ey = 10, sx = 14, sy = 10;
    if (state._grid_size == GridSize::MIN) {
        ex = 8, ey = 4, sx = 11, sy = 4;
    }
    state.grid[ex][ey] = CellType::EXIT;
    state.grid[sx][sy] = CellType::SPAWNER_RIGHT;
    state.grid_exit_limit[ex][ey] = 12;
    state.exit_limit[0] = 12;
    state.win_condition = QStringLiteral("all");
}

void resize_grid(GridSize new_size) {
    const int old_w = get_grid_width(), old_h = get_grid_height();
    set_grid_size(new_size);
    const int w = get_grid_width(), h = get_grid_height();
    Grid content = make_grid(w, h), overlay = make_grid(w, h);
    if (!state.grid.empty()) {
        for (int x = 0; x < std::min(old_w, w); ++x)
            for (int y = 0; y < std::min(old_h, h); ++y) {
                content[x][y] = state.grid[x][y];
                overlay[x][y] = state.overlay_grid[x][y];
            }
    }
    state.grid = std::move(content);
    state.overlay_grid = std::move(overlay);
    update_exit_limits();
}

void reset_spawner_count() { state._spawner_count = 0; }
void reset_exit_count() { state._exit_count = 0; }
void increment_spawner_count() { ++state._spawner_count; }
void increment_exit_count() { ++state._exit_count; }
int get_spawner_count() { return state._spawner_count; }
int get_exit_count() { return state._exit_count; }

int get_total_ant_count() {
    // Spawners past the 99th have no pattern of their own and add no ants.
    const int n = std::clamp(state._spawner_count, 0, TABLE_SIZE);
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += static_cast<int>(state.spawn_pattern[i].toUcs4().size());
    return total;
}

namespace {

// Visits the first 99 exits of the board in scan order with their ordinal k from 0; exits past
// the 99th have no entry in exit_limit and are not visited.
template <typename Visit> void for_each_exit(Visit visit) {
    if (state.grid.empty())
        return;
    int k = 0;
    for (int y = 0; y < get_grid_height(); ++y)
        for (int x = 0; x < get_grid_width() && k < TABLE_SIZE; ++x)
            if (is_exit(state.grid[x][y]))
                visit(x, y, k++);
}

} // namespace

void update_exit_limits() {
    for_each_exit([](int x, int y, int k) { state.exit_limit[k] = state.grid_exit_limit[x][y]; });
}

void update_grid_exit_limits() {
    for_each_exit([](int x, int y, int k) { state.grid_exit_limit[x][y] = state.exit_limit[k]; });
}

int get_grid_exit_limit(int x, int y) { return state.grid_exit_limit[x][y]; }

void set_grid_exit_limit(int x, int y, int value) {
    state.grid_exit_limit[x][y] = value;
    update_exit_limits();
}

} // namespace level_widget
