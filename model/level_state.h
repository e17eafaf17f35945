// A level as a value: the board size, both layers, the limits, the exit-limit tables, the spawner
// patterns and the win condition, and the operations on it.
#pragma once

#include "model/cell_types.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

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
// The limit of an exit placed without one of its own, painted or pasted.
constexpr int PLACED_EXIT_LIMIT = 12;

// Both layers are at least as large as the board; only the board part counts as the level's.
// A level without grids (default constructed) is made ready by create_grid or init_grid.
struct Level {
    Grid grid;         // content layer
    Grid overlay_grid; // ground overlay: SAND, MUD, GRASS or EMPTY
    // Limit of the exit standing in each cell, 0 elsewhere; always 28 × 16.
    std::array<std::array<int, cell_types::MAX_GRID_HEIGHT>, cell_types::MAX_GRID_WIDTH>
        grid_exit_limit{};
    // Pattern of the spawner standing in each cell, the default pattern elsewhere; 28 × 16.
    std::array<std::array<QString, cell_types::MAX_GRID_HEIGHT>, cell_types::MAX_GRID_WIDTH>
        grid_spawn_pattern{};
    std::array<int, TABLE_SIZE> exit_limit{};        // entry i: the (i+1)-th exit in scan order
    std::array<QString, TABLE_SIZE> spawn_pattern{}; // entry i: the (i+1)-th spawner

    int max_arrows = 20;
    int max_red = 5, max_orange = 5, max_yellow = 5, max_green = 5, max_blue = 5, max_purple = 5;
    int max_tunnels = 0;
    int timed_arrows_max = 0, timed_arrows_min = 0;
    QString win_condition = QStringLiteral("all");

    GridSize _grid_size = GridSize::MID;

    // Equal when they agree on everything that is shown and written: the board size, the
    // board part of both layers and of grid_exit_limit, the patterns of the spawners on the
    // board, the tables, the limits and the win condition.
    bool operator==(const Level &other) const;
    bool operator!=(const Level &other) const { return !(*this == other); }
};

// The ten limits of a level: each one's key in the level text, its name as the limits dialog
// shows it (untranslated; context "dialogs::EditLimitsDialog") and its field, in the order they
// are written and shown.
struct LimitField {
    const char *key;
    const char *label;
    int Level::*field;
};
inline constexpr std::array<LimitField, 10> LIMIT_FIELDS = {{
    {"maxArrows", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max white arrows"),
     &Level::max_arrows},
    {"maxRed", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max red arrows"), &Level::max_red},
    {"maxOrange", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max orange arrows"),
     &Level::max_orange},
    {"maxYellow", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max yellow arrows"),
     &Level::max_yellow},
    {"maxGreen", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max green arrows"),
     &Level::max_green},
    {"maxBlue", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max blue arrows"),
     &Level::max_blue},
    {"maxPurple", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max purple arrows"),
     &Level::max_purple},
    {"maxTunnels", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max tunnels"),
     &Level::max_tunnels},
    {"timedArrowsMax", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Timed arrows max"),
     &Level::timed_arrows_max},
    {"timedArrowsMin", QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Timed arrows min"),
     &Level::timed_arrows_min},
}};

// The spawners and exits standing on the board.
struct ItemCounts {
    int spawners = 0;
    int exits = 0;
};

int grid_width_of(GridSize size);
int grid_height_of(GridSize size);

int get_grid_width(const Level &level);
int get_grid_height(const Level &level);
// The board's cells as a rectangle: (0, 0) to the board's width and height.
QRect board_rect(const Level &level);
void set_grid_size(Level &level, GridSize size);

// Fresh grids of the level's board size, every cell EMPTY, and the default tables and limits.
void create_grid(Level &level);
// create_grid, then the default exit and spawner of a new level.
void init_grid(Level &level);
// Changes the board size, keeping the cells that the old and new boards share; the exits and
// spawners that stay keep their limits and patterns.
void resize_grid(Level &level, GridSize new_size);

// Counts the spawners and exits on the board; the one count that the writer, the dialogs and the
// view all rely on.
ItemCounts count_items(const Level &level);
// The ants of the spawners on the board: the characters (code points, not UTF-16 units) of their
// patterns added up. Spawners past the 99th have no pattern of their own and add no ants.
int get_total_ant_count(const Level &level);

// exit_limit from grid_exit_limit, and the reverse, over the first 99 exits in scan order.
void update_exit_limits(Level &level);
void update_grid_exit_limits(Level &level);
int get_grid_exit_limit(const Level &level, int x, int y);
void set_grid_exit_limit(Level &level, int x, int y, int value);

// Spawner patterns are kept per cell like exit limits, so that a spawner keeps its pattern when
// others come, go or move. spawn_pattern from grid_spawn_pattern over the first 99 spawners in
// scan order (the entries after the last spawner stay as they were), and the reverse.
void update_spawn_patterns(Level &level);
void update_grid_spawn_patterns(Level &level);

// A new grid of the given size with every cell EMPTY.
Grid make_grid(int width, int height);

} // namespace level_widget
