/*
 * Reads the grid part of a level text into two grids of the maximum size, content first and
 * overlay second, and moves them out to the caller as a pair.
 */
#include "dialogs/preview_reader.h"

#include "model/grid_reader.h"

namespace dialogs {

std::pair<level_widget::Grid, level_widget::Grid> _parse_level_for_preview(const QString &data) {
    using cell_types::MAX_GRID_HEIGHT;
    using cell_types::MAX_GRID_WIDTH;
    level_widget::Grid content = level_widget::make_grid(MAX_GRID_WIDTH, MAX_GRID_HEIGHT);
    level_widget::Grid overlay = level_widget::make_grid(MAX_GRID_WIDTH, MAX_GRID_HEIGHT);
    level_widget::read_grid_part(data, content, overlay);
    return {std::move(content), std::move(overlay)};
}

} // namespace dialogs
