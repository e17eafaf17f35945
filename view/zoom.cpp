/*
 * Holds the cell size and announces each change; stepping, resetting and fitting all pass through
 * set_cell_size.
 */
#include "view/zoom.h"

#include "model/cell_types.h"
#include "view/level_view.h"

#include <algorithm>

namespace level_widget {

int zoomed_cell_size(int cs, int steps) {
    int size = std::clamp(cs, MIN_ZOOM_CELL_SIZE, MAX_ZOOM_CELL_SIZE);
    for (; steps > 0; --steps)
        size = (size / ZOOM_STEP + 1) * ZOOM_STEP;
    // Rounding up before subtracting takes 45 to 40, and 50 to 40 as well.
    for (; steps < 0; ++steps)
        size = ((size + ZOOM_STEP - 1) / ZOOM_STEP - 1) * ZOOM_STEP;
    return std::clamp(size, MIN_ZOOM_CELL_SIZE, MAX_ZOOM_CELL_SIZE);
}

Zoom::Zoom(int cell_size, QObject *parent)
    : QObject(parent), _cell_size(usable_cell_size(cell_size)) {}

void Zoom::set_cell_size(int cell_size) {
    // An unchanged size emits no signal.
    if (cell_size == _cell_size || usable_cell_size(cell_size) != cell_size)
        return;
    _cell_size = cell_size;
    Q_EMIT changed(cell_size);
}

void Zoom::actual_size() { set_cell_size(cell_types::DEFAULT_CELL_SIZE); }

void Zoom::fit(const std::function<bool(int)> &fits) {
    int size = MAX_ZOOM_CELL_SIZE;
    // Tries sizes downwards one pixel at a time, so the first that fits is the largest. The
    // minimum is taken without asking.
    while (size > MIN_ZOOM_CELL_SIZE && !fits(size))
        --size;
    set_cell_size(size);
}

} // namespace level_widget
