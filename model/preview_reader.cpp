/*
 * Lets read_grid_part fill two fresh grids of the largest board size, then moves both out to the
 * caller, so no Level is needed.
 */
#include "model/preview_reader.h"

#include "model/grid_reader.h"

namespace level_widget {

std::pair<Grid, Grid> _parse_level_for_preview(const QString &data) {
    using cell_types::MAX_GRID_HEIGHT;
    using cell_types::MAX_GRID_WIDTH;
    Grid content = make_grid(MAX_GRID_WIDTH, MAX_GRID_HEIGHT);
    Grid overlay = make_grid(MAX_GRID_WIDTH, MAX_GRID_HEIGHT);
    read_grid_part(data, content, overlay);
    return {std::move(content), std::move(overlay)};
}

} // namespace level_widget
