// The one level being edited: both grids, the board size, the limits, the exit-limit tables,
// the spawner patterns, the win condition, the current palette item and the tallies.
#pragma once

#include "model/cell_types.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace level_widget {

using cell_types::CellType;

// A grid is indexed [x][y]: one column per x, each holding one entry per row y.
using Grid = std::vector<std::vector<CellType>>;

enum class GridSize { MIN, MID, MAX }; // 17×9, 25×14, 28×16

constexpr int TABLE_SIZE = 99; // entries of exit_limit and spawn_pattern
inline const QString DEFAULT_SPAWN_PATTERN = QStringLiteral("roygbproygbp");

struct LevelState {
    Grid grid;         // content layer
    Grid overlay_grid; // ground overlay: SAND, MUD, GRASS or EMPTY
    // Limit of the exit standing in each cell, 0 elsewhere; always 28 × 16.
    std::array<std::array<int, cell_types::MAX_GRID_HEIGHT>, cell_types::MAX_GRID_WIDTH>
        grid_exit_limit{};
    std::array<int, TABLE_SIZE> exit_limit{};        // entry i: the (i+1)-th exit in scan order
    std::array<QString, TABLE_SIZE> spawn_pattern{}; // entry i: the (i+1)-th spawner

    int max_arrows = 20;
    int max_red = 5, max_orange = 5, max_yellow = 5, max_green = 5, max_blue = 5, max_purple = 5;
    int max_tunnels = 0;
    int timed_arrows_max = 0, timed_arrows_min = 0;
    QString win_condition = QStringLiteral("all");

    GridSize _grid_size = GridSize::MID;
    CellType current_cell_type = CellType::SPAWNER_UP;
    bool cross_hairs = true;
    int _spawner_count = 0;
    int _exit_count = 0;
    std::function<void()> on_modified;
};

// The ten limits of a level: each one's key in the level text and its field, in the order they
// are written and shown.
struct LimitField {
    const char *key;
    int LevelState::*field;
};
inline constexpr std::array<LimitField, 10> LIMIT_FIELDS = {{
    {"maxArrows", &LevelState::max_arrows},
    {"maxRed", &LevelState::max_red},
    {"maxOrange", &LevelState::max_orange},
    {"maxYellow", &LevelState::max_yellow},
    {"maxGreen", &LevelState::max_green},
    {"maxBlue", &LevelState::max_blue},
    {"maxPurple", &LevelState::max_purple},
    {"maxTunnels", &LevelState::max_tunnels},
    {"timedArrowsMax", &LevelState::timed_arrows_max},
    {"timedArrowsMin", &LevelState::timed_arrows_min},
}};

// The process-wide level.
extern LevelState state;

int get_grid_width();
int get_grid_height();
int grid_width_of(GridSize size);
int grid_height_of(GridSize size);
void set_grid_size(GridSize size);
void set_grid9();
void set_grid14();
void set_grid16();

void create_grid();
void init_grid();
void resize_grid(GridSize new_size);

void reset_spawner_count();
void reset_exit_count();
void increment_spawner_count();
void increment_exit_count();
int get_spawner_count();
int get_exit_count();
// The number of ants of the counted spawners: the characters (code points, not UTF-16 units)
// of their patterns.
int get_total_ant_count();

void update_exit_limits();
void update_grid_exit_limits();
int get_grid_exit_limit(int x, int y);
void set_grid_exit_limit(int x, int y, int value);

// A new grid of the given size with every cell EMPTY.
Grid make_grid(int width, int height);

} // namespace level_widget
