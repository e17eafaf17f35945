#include "view/level_view.h"

#include "app/settings_commands.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/prompts.h"
#include "model/int_text.h"
#include "model/placement.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

const QColor BOARD_COLOUR(130, 103, 56);
const QColor PALETTE_COLOUR(230, 204, 179);
const QColor LABEL_RED(255, 0, 0);

// Palette rows below the board: room for the palette plus the empty row above it.
int extra_rows(int h) { return h <= 9 ? 7 : (h <= 14 ? 6 : 5); }

CellType key_item(int key) {
    switch (key) {
    case Qt::Key_S: return CellType::SPAWNER_UP;
    case Qt::Key_R: return CellType::ROCK;
    case Qt::Key_H: return CellType::EXIT;
    case Qt::Key_P: return CellType::RED_PAINTER;
    case Qt::Key_T: return CellType::RED_TRAP;
    case Qt::Key_K: return CellType::WHITE_ARROW_UP;
    case Qt::Key_V: return CellType::WHITE_ARROW_DOWN;
    case Qt::Key_Y: return CellType::WHITE_ARROW_RIGHT;
    case Qt::Key_F: return CellType::WHITE_ARROW_LEFT;
    case Qt::Key_Z: return CellType::SPIDER_UP;
    case Qt::Key_B: return CellType::BABY_SPIDER_UP;
    case Qt::Key_E: return CellType::LEFT_SPIDER_UP;
    case Qt::Key_W: return CellType::WATER;
    case Qt::Key_L: return CellType::LEAF;
    case Qt::Key_U: return CellType::TUNNEL;
    case Qt::Key_G: return CellType::GEM;
    case Qt::Key_C: return CellType::CRATER;
    case Qt::Key_N: return CellType::SAND;
    case Qt::Key_M: return CellType::MUD;
    case Qt::Key_O: return CellType::SOAP;
    case Qt::Key_A: return CellType::GRASS;
    case Qt::Key_X: return CellType::RIGHT_SPIDER_UP;
    default: return CellType::INVALID;
    }
}

// Draws the top-left square of an image (120 pixels for spiders, 60 otherwise) into a target.
void draw_cell_image(QPainter &painter, const QPixmap &pixmap, CellType kind, const QRect &target) {
    const int source = is_any_spider(kind) ? 2 * NATIVE_CELL_SIZE : NATIVE_CELL_SIZE;
    painter.drawPixmap(target, pixmap, QRect(0, 0, source, source));
}

// The outline a one-pixel black pen draws for the square x, y, size, size: both end points of
// every side included.
void draw_outline(QPainter &painter, int x, int y, int size) {
    painter.fillRect(x, y, size + 1, 1, Qt::black);
    painter.fillRect(x, y + size, size + 1, 1, Qt::black);
    painter.fillRect(x, y + 1, 1, size - 1, Qt::black);
    painter.fillRect(x + size, y + 1, 1, size - 1, Qt::black);
}

} // namespace

// The widest view, in pixels, that every platform still paints: larger backing stores fail to
// be made on some (and the painter then draws nothing at all).
constexpr int MAX_VIEW_PIXELS = 16384;
// The largest cell size whose view fits that on every board: the widest board has more
// columns than any view has rows.
constexpr int MAX_USABLE_CELL_SIZE = MAX_VIEW_PIXELS / MAX_GRID_WIDTH;

int usable_cell_size(int stored) {
    return stored >= 1 && stored <= MAX_USABLE_CELL_SIZE ? stored : DEFAULT_CELL_SIZE;
}

LevelWidget::LevelWidget(bool preview, QWidget *parent) : QWidget(parent), _preview(preview) {
    if (!_preview)
        setFocusPolicy(Qt::StrongFocus);
    _update_size();
}

int LevelWidget::cell_size() const {
    return _preview ? SMALL_CELL_SIZE : usable_cell_size(prefs::get_cell_size());
}

int LevelWidget::_grid_w() const { return get_grid_width(); }
int LevelWidget::_grid_h() const { return get_grid_height(); }

const Grid *LevelWidget::_get_grid() const {
    if (_preview)
        return _prev_grid ? &*_prev_grid : nullptr;
    return state.grid.empty() ? nullptr : &state.grid;
}

const Grid *LevelWidget::_get_overlay() const {
    if (_preview)
        return _prev_overlay_grid ? &*_prev_overlay_grid : nullptr;
    return state.overlay_grid.empty() ? nullptr : &state.overlay_grid;
}

void LevelWidget::set_preview_grids(Grid grid, Grid overlay) {
    _prev_grid = std::move(grid);
    _prev_overlay_grid = std::move(overlay);
    update();
}

void LevelWidget::_update_size() {
    const int cs = cell_size(), w = _grid_w(), h = _grid_h();
    const int rows = _preview ? h : h + extra_rows(h);
    setFixedSize(w * cs, rows * cs);
}

void LevelWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(painter);
}

void LevelWidget::paint(QPainter &painter) {
    const Grid *g = _get_grid();
    const Grid *o = _get_overlay();
    if (!g || !o)
        return;
    const int cs = cell_size(), w = _grid_w(), h = _grid_h();
    // Preview grids are always 28 × 16; the level state's are at least the board size.
    const int draw_w = std::min<int>(w, static_cast<int>(g->size()));
    const int draw_h = g->empty() ? 0 : std::min<int>(h, static_cast<int>((*g)[0].size()));

    painter.fillRect(0, 0, w * cs, h * cs, BOARD_COLOUR);
    // The grid lines are one pixel wide and cover both end points, as a one-pixel pen draws
    // them; filled as rectangles they cost a fraction of stroking.
    for (int x = 0; x <= w; ++x)
        painter.fillRect(x * cs, 0, 1, h * cs + 1, Qt::black);
    for (int y = 0; y <= h; ++y)
        painter.fillRect(0, y * cs, w * cs + 1, 1, Qt::black);

    if (!_preview && state.cross_hairs) {
        painter.setPen(LABEL_RED);
        const int mx = floor_div(w * cs, 2), my = floor_div(h * cs, 2);
        painter.drawLine(0, my, w * cs, my);
        painter.drawLine(mx, 0, mx, h * cs);
    }
    if (!_preview) {
        reset_spawner_count();
        reset_exit_count();
    }

    for (int y = 0; y < draw_h; ++y)
        for (int x = 0; x < draw_w; ++x) {
            const CellType ground = (*o)[x][y];
            if (ground == CellType::EMPTY)
                continue;
            if (const QPixmap *pixmap = get_pixmap(ground))
                draw_cell_image(painter, *pixmap, ground, QRect(x * cs, y * cs, cs, cs));
        }

    QFont font(QStringLiteral("Serif"));
    font.setBold(true);
    font.setPointSize(cs == SMALL_CELL_SIZE ? 16 : 24);
    painter.setFont(font);

    int preview_spawners = 0, preview_exits = 0;
    for (int y = 0; y < draw_h; ++y)
        for (int x = 0; x < draw_w; ++x) {
            const CellType k = (*g)[x][y];
            int spawner_number = 0, exit_number = 0;
            if (is_spawner(k))
                spawner_number = _preview ? ++preview_spawners
                                          : (increment_spawner_count(), get_spawner_count());
            else if (is_exit(k))
                exit_number =
                    _preview ? ++preview_exits : (increment_exit_count(), get_exit_count());
            const QPixmap *pixmap = k == CellType::EMPTY ? nullptr : get_pixmap(k);
            if (!pixmap)
                continue;
            const int span = is_big_spider(k) ? 2 * cs : cs;
            draw_cell_image(painter, *pixmap, k, QRect(x * cs, y * cs, span, span));
            if (spawner_number > 0) {
                painter.setPen(LABEL_RED);
                painter.drawText(x * cs + cs / 2, y * cs + cs / 2, QString::number(spawner_number));
                painter.setPen(Qt::black);
            } else if (exit_number > 0) {
                // A preview has no exit limits of its own: its labels show the exit's position
                // in scan order. Exits past the 99th have no limit entry and show no label.
                QString label;
                if (_preview)
                    label = QString::number(exit_number);
                else if (exit_number <= TABLE_SIZE)
                    label = QString::number(state.exit_limit[exit_number - 1]);
                const Rgb c = EXIT_COLOR(k);
                painter.setPen(QColor(c.r, c.g, c.b));
                painter.drawText(x * cs + cs / 4, y * cs + (2 * cs) / 3, label);
                painter.setPen(Qt::black);
            }
        }

    if (!_preview)
        _paint_key_area(painter, cs, w, h);
}

void LevelWidget::_paint_key_area(QPainter &painter, int cs, int w, int h) {
    const int key_y = h * cs + cs;
    painter.fillRect(0, key_y, w * cs, 6 * cs, PALETTE_COLOUR);
    int px = 0, py = key_y;
    for (const CellType kind : PLACEABLE_TYPES) {
        if (const QPixmap *pixmap = get_pixmap(kind))
            draw_cell_image(painter, *pixmap, kind, QRect(px, py, cs, cs));
        if (kind == state.current_cell_type) {
            painter.setPen(QPen(LABEL_RED, 3));
            painter.drawRect(px - 2, py - 2, cs + 4, cs + 4);
            painter.setPen(QPen(Qt::black, 1));
        } else {
            draw_outline(painter, px, py, cs);
        }
        px += cs;
        if (px >= w * cs) {
            px = 0;
            py += cs + 1;
        }
    }
}

std::pair<int, int> LevelWidget::_cell_at(const QPoint &pos) const {
    const int cs = cell_size();
    const int mx = std::clamp(floor_div(pos.x(), cs), 0, _grid_w() - 1);
    const int my = std::clamp(floor_div(pos.y(), cs), 0, _grid_h() - 1);
    return {mx, my};
}

void LevelWidget::_notify_modified() {
    if (state.on_modified)
        state.on_modified();
}

void LevelWidget::mousePressEvent(QMouseEvent *event) {
    if (_preview)
        return;
    const int cs = cell_size(), gw = _grid_w(), gh = _grid_h();
    const QPoint pos(qFloor(event->position().x()), qFloor(event->position().y()));
    if (pos.y() > gh * cs) {
        const int key_y = gh * cs + cs;
        if (pos.y() <= key_y)
            return;
        const int kx = floor_div(pos.x(), cs);
        const int ky = floor_div(pos.y() - key_y, cs + 1);
        const int idx = ky * gw + kx;
        if (kx >= 0 && kx < gw && idx >= 0 && idx < PLACEABLE_COUNT) {
            state.current_cell_type = PLACEABLE_TYPES[idx];
            update();
        }
        return;
    }
    const auto [mx, my] = _cell_at(pos);
    if (event->button() == Qt::RightButton) {
        const CellType content = state.grid[mx][my];
        if (is_exit(content)) {
            dialogs::ExitCountDialog dialog(mx, my, this);
            dialogs::prompts().run_dialog(dialog);
            update();
            return;
        }
        if (is_spawner(content)) {
            editor::show_spawner_pattern_dialog(this);
            return;
        }
    }
    if (is_big_spider(state.current_cell_type) && (mx + 1 >= gw || my + 1 >= gh))
        return;
    _drag_type = state.current_cell_type;
    _drag_on = true;
    _last_x = mx;
    _last_y = my;
    fill_with_item(mx, my);
    _notify_modified();
    update();
}

void LevelWidget::mouseMoveEvent(QMouseEvent *event) {
    if (!_drag_on || _preview)
        return;
    const auto [mx, my] =
        _cell_at(QPoint(qFloor(event->position().x()), qFloor(event->position().y())));
    if (mx == _last_x && my == _last_y)
        return;
    if (_drag_type == CellType::INVALID || is_spawner(_drag_type) || is_big_spider(_drag_type))
        return;
    if (_last_x >= 0) {
        fill_line(_last_x, _last_y, mx, my);
        _notify_modified();
    }
    _last_x = mx;
    _last_y = my;
    update();
}

void LevelWidget::mouseReleaseEvent(QMouseEvent *) {
    _drag_on = false;
    _last_x = -1;
    _last_y = -1;
}

void LevelWidget::keyPressEvent(QKeyEvent *event) {
    const CellType item = key_item(event->key());
    if (item != CellType::INVALID) {
        state.current_cell_type = item;
        update();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Space) {
        const int idx = std::max(0, placeable_index(state.current_cell_type));
        const int step = event->key() == Qt::Key_Tab ? 1 : PLACEABLE_COUNT - 1;
        state.current_cell_type = PLACEABLE_TYPES[(idx + step) % PLACEABLE_COUNT];
        update();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tab would otherwise move the keyboard focus; here it steps through the palette.
bool LevelWidget::event(QEvent *event) {
    if (event->type() == QEvent::KeyPress && !_preview) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace level_widget
