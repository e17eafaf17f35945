// What the view's painting pass does before anything is written: count the spawners and exits
// of the board in scan order into the level's tallies. Header-only, for the tests and the
// fuzzer alike.
#pragma once

#include "model/cell_types.h"
#include "model/level_state.h"

inline void count_items() {
    namespace lw = level_widget;
    lw::reset_spawner_count();
    lw::reset_exit_count();
    for (int y = 0; y < lw::get_grid_height(); ++y)
        for (int x = 0; x < lw::get_grid_width(); ++x) {
            if (cell_types::is_spawner(lw::state.grid[x][y]))
                lw::increment_spawner_count();
            if (cell_types::is_exit(lw::state.grid[x][y]))
                lw::increment_exit_count();
        }
}
