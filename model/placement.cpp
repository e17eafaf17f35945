#include "model/placement.h"

#include "model/int_text.h"
#include "model/level_state.h"
#include "model/placement_rules.h"

#include <cstdlib>
#include <vector>

namespace level_widget {

using namespace cell_types;

namespace {

// A cell whose exit is overwritten, erased or touched by the background eraser loses its limit
// and its entry in the limit table; the exits after it in scan order move one entry forward.
void clear_exit_limit(Level &level, int x, int y, CellType before) {
    if (!is_exit(before))
        return;
    level.grid_exit_limit[x][y] = 0;
    update_exit_limits(level);
}

// A spawner that is overwritten or erased takes its pattern with it, and a spawner placed anew
// starts with the default pattern; the other spawners keep theirs.
void renew_spawn_pattern(Level &level, int x, int y, CellType before) {
    if (!is_spawner(before) && !is_spawner(level.grid[x][y]))
        return;
    level.grid_spawn_pattern[x][y] = DEFAULT_SPAWN_PATTERN;
    update_spawn_patterns(level);
}

} // namespace

void fill_with_item(Level &level, CellType item, int x, int y) {
    CellType &content = level.grid[x][y];
    CellType &overlay = level.overlay_grid[x][y];
    const CellType before = content;

    // Ground is laid whatever lay there before; only then is the content tested against it.
    // Ground never removes an exit, so its limit stays.
    switch (item) {
    case CellType::SAND:
    case CellType::GRASS:
    case CellType::MUD:
        overlay = item;
        if (removal(item, before) != PlacementRule::NONE)
            content = CellType::EMPTY;
        return;
    case CellType::ERASER:
        overlay = CellType::EMPTY;
        content = CellType::EMPTY;
        clear_exit_limit(level, x, y, before);
        renew_spawn_pattern(level, x, y, before);
        return;
    case CellType::FOREGROUND_ERASER:
        content = CellType::EMPTY;
        clear_exit_limit(level, x, y, before);
        renew_spawn_pattern(level, x, y, before);
        return;
    case CellType::BACKGROUND_ERASER:
        // The exit stays, but it loses its limit all the same.
        overlay = CellType::EMPTY;
        clear_exit_limit(level, x, y, before);
        return;
    default: break;
    }

    if (ground_refusal(overlay, item) != PlacementRule::NONE)
        return; // refused, silently

    content = item;
    clear_exit_limit(level, x, y, before);
    renew_spawn_pattern(level, x, y, before);
    if (is_exit(item)) {
        level.grid_exit_limit[x][y] = PLACED_EXIT_LIMIT;
        update_exit_limits(level);
    }
}

// The major axis is the one with the larger extent (columns when both are equal). The minor
// coordinate is the straight line's value rounded down, so a line and its reverse cover the
// same cells.
void fill_line(Level &level, CellType item, int x0, int y0, int x1, int y1) {
    const int dx = x1 - x0, dy = y1 - y0;
    if (std::abs(dx) < std::abs(dy)) {
        const int step = dy > 0 ? 1 : -1;
        for (int y = y0 + step; y != y1 + step; y += step)
            fill_with_item(level, item, x0 + floor_div(dx * (y - y0), dy), y);
    } else {
        if (dx == 0)
            return; // start equal to end: nothing to visit
        const int step = dx > 0 ? 1 : -1;
        for (int x = x0 + step; x != x1 + step; x += step)
            fill_with_item(level, item, x, y0 + floor_div(dy * (x - x0), dx));
    }
}

bool placed_per_press(CellType item) {
    return item == CellType::INVALID || is_spawner(item) || is_big_spider(item);
}

void fill_rect(Level &level, CellType item, const QRect &cells) {
    const QRect r = cells & board_rect(level);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            fill_with_item(level, item, x, y);
}

std::vector<qint64> layer_key(const Level &level, CellType item) {
    const int w = get_grid_width(level), h = get_grid_height(level);
    const bool by_ground = is_ground_type(item) || item == CellType::BACKGROUND_ERASER;
    const Grid &layer = by_ground ? level.overlay_grid : level.grid;
    std::vector<qint64> key(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            key[static_cast<size_t>(y) * w + x] = static_cast<int>(layer[x][y]);
    return key;
}

std::vector<QPoint> connected_cells(const std::vector<qint64> &key, int w, int h,
                                    const QPoint &start) {
    const auto at = [w](const QPoint &p) { return static_cast<size_t>(p.y()) * w + p.x(); };
    const qint64 match = key[at(start)];
    std::vector<char> seen(key.size(), 0);
    std::vector<QPoint> area, todo{start};
    seen[at(start)] = 1;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        area.push_back(p);
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = p + d;
            if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h || seen[at(n)] ||
                key[at(n)] != match)
                continue;
            seen[at(n)] = 1;
            todo.push_back(n);
        }
    }
    return area;
}

void flood_fill(Level &level, CellType item, int x, int y) {
    const int w = get_grid_width(level), h = get_grid_height(level);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    // The area is found first, so that what the item changes does not steer the search.
    for (const QPoint &p : connected_cells(layer_key(level, item), w, h, QPoint(x, y)))
        fill_with_item(level, item, p.x(), p.y());
}

} // namespace level_widget
