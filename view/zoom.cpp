#include "view/zoom.h"

#include <algorithm>

namespace level_widget {

int zoomed_cell_size(int cs, int steps) {
    int size = std::clamp(cs, MIN_ZOOM_CELL_SIZE, MAX_ZOOM_CELL_SIZE);
    for (; steps > 0; --steps)
        size = (size / ZOOM_STEP + 1) * ZOOM_STEP;
    for (; steps < 0; ++steps)
        size = ((size + ZOOM_STEP - 1) / ZOOM_STEP - 1) * ZOOM_STEP;
    return std::clamp(size, MIN_ZOOM_CELL_SIZE, MAX_ZOOM_CELL_SIZE);
}

} // namespace level_widget
