#include "view/level_view.h"

#include "model/int_text.h"
#include "model/level_document.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/palette_geometry.h"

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

LevelWidget::LevelWidget(LevelDocument *document, QWidget *parent)
    : LevelWidget(document, false, GridSize::MID, parent) {}

LevelWidget::LevelWidget(GridSize board, QWidget *parent)
    : LevelWidget(nullptr, true, board, parent) {}

LevelWidget::LevelWidget(LevelDocument *document, bool preview, GridSize board, QWidget *parent)
    : QWidget(parent), _preview(preview), _document(document), _preview_board(board) {
    if (!_preview) {
        setFocusPolicy(Qt::StrongFocus);
        // The size is fixed by _update_size when the owner asks, as after a board-size change.
        connect(_document, &LevelDocument::changed, this, [this] { update(); });
    }
    _update_size();
}

void LevelWidget::set_current_item(CellType item) {
    if (item == _current_item)
        return;
    _current_item = item;
    update();
    Q_EMIT currentItemChanged(item);
}

void LevelWidget::set_cross_hairs(bool on) {
    _cross_hairs = on;
    update();
}

int LevelWidget::cell_size() const {
    return _preview ? SMALL_CELL_SIZE : usable_cell_size(prefs::get_cell_size());
}

int LevelWidget::_grid_w() const {
    return _preview ? grid_width_of(_preview_board) : _document->width();
}

int LevelWidget::_grid_h() const {
    return _preview ? grid_height_of(_preview_board) : _document->height();
}

const Grid *LevelWidget::_get_grid() const {
    if (_preview)
        return _prev_grid ? &*_prev_grid : nullptr;
    return _document->level().grid.empty() ? nullptr : &_document->level().grid;
}

const Grid *LevelWidget::_get_overlay() const {
    if (_preview)
        return _prev_overlay_grid ? &*_prev_overlay_grid : nullptr;
    return _document->level().overlay_grid.empty() ? nullptr : &_document->level().overlay_grid;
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
    // Preview grids are always 28 × 16; the level's are at least the board size.
    const int draw_w = std::min<int>(w, static_cast<int>(g->size()));
    const int draw_h = g->empty() ? 0 : std::min<int>(h, static_cast<int>((*g)[0].size()));

    painter.fillRect(0, 0, w * cs, h * cs, BOARD_COLOUR);
    // The grid lines are one pixel wide and cover both end points, as a one-pixel pen draws
    // them; filled as rectangles they cost a fraction of stroking.
    for (int x = 0; x <= w; ++x)
        painter.fillRect(x * cs, 0, 1, h * cs + 1, Qt::black);
    for (int y = 0; y <= h; ++y)
        painter.fillRect(0, y * cs, w * cs + 1, 1, Qt::black);

    if (!_preview && _cross_hairs) {
        painter.setPen(LABEL_RED);
        const int mx = floor_div(w * cs, 2), my = floor_div(h * cs, 2);
        painter.drawLine(0, my, w * cs, my);
        painter.drawLine(mx, 0, mx, h * cs);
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

    // Spawners and exits are numbered in scan order.
    int spawners = 0, exits = 0;
    for (int y = 0; y < draw_h; ++y)
        for (int x = 0; x < draw_w; ++x) {
            const CellType k = (*g)[x][y];
            int spawner_number = 0, exit_number = 0;
            if (is_spawner(k))
                spawner_number = ++spawners;
            else if (is_exit(k))
                exit_number = ++exits;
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
                    label = QString::number(_document->level().exit_limit[exit_number - 1]);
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
    const PaletteGeometry palette(cs, w, h);
    painter.fillRect(0, palette.top(), w * cs, 6 * cs, PALETTE_COLOUR);
    for (int i = 0; i < PLACEABLE_COUNT; ++i) {
        const CellType kind = PLACEABLE_TYPES[i];
        const QRect r = palette.entry_rect(i);
        if (const QPixmap *pixmap = get_pixmap(kind))
            draw_cell_image(painter, *pixmap, kind, r);
        if (kind == _current_item) {
            painter.setPen(QPen(LABEL_RED, 3));
            painter.drawRect(r.x() - 2, r.y() - 2, cs + 4, cs + 4);
            painter.setPen(QPen(Qt::black, 1));
        } else {
            draw_outline(painter, r.x(), r.y(), cs);
        }
    }
}

std::pair<int, int> LevelWidget::_cell_at(const QPoint &pos) const {
    const int cs = cell_size();
    const int mx = std::clamp(floor_div(pos.x(), cs), 0, _grid_w() - 1);
    const int my = std::clamp(floor_div(pos.y(), cs), 0, _grid_h() - 1);
    return {mx, my};
}

void LevelWidget::mousePressEvent(QMouseEvent *event) {
    if (_preview)
        return;
    const int cs = cell_size(), gw = _grid_w(), gh = _grid_h();
    const QPoint pos(qFloor(event->position().x()), qFloor(event->position().y()));
    if (pos.y() > gh * cs) {
        const int index = PaletteGeometry(cs, gw, gh).entry_at(pos);
        if (index >= 0)
            set_current_item(PLACEABLE_TYPES[index]);
        return;
    }
    const auto [mx, my] = _cell_at(pos);
    if (event->button() == Qt::RightButton) {
        const CellType content = _document->level().grid[mx][my];
        if (is_exit(content)) {
            Q_EMIT exitRightClicked(mx, my);
            return;
        }
        if (is_spawner(content)) {
            Q_EMIT spawnerRightClicked(mx, my);
            return;
        }
    }
    _pressed_cell = {mx, my};
    Q_EMIT cellPressed(mx, my);
}

void LevelWidget::mouseMoveEvent(QMouseEvent *event) {
    if (!_pressed_cell || _preview)
        return;
    const std::pair<int, int> cell =
        _cell_at(QPoint(qFloor(event->position().x()), qFloor(event->position().y())));
    if (cell == *_pressed_cell)
        return;
    _pressed_cell = cell;
    Q_EMIT cellDragged(cell.first, cell.second);
}

void LevelWidget::mouseReleaseEvent(QMouseEvent *) {
    if (!_pressed_cell)
        return;
    _pressed_cell.reset();
    Q_EMIT cellReleased();
}

void LevelWidget::keyPressEvent(QKeyEvent *event) {
    // The undo and redo keys reach the view only while there is nothing to undo or redo; they
    // choose no item then.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const CellType item = key_item(event->key());
    if (item != CellType::INVALID) {
        set_current_item(item);
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Space) {
        const int idx = std::max(0, placeable_index(_current_item));
        const int step = event->key() == Qt::Key_Tab ? 1 : PLACEABLE_COUNT - 1;
        set_current_item(PLACEABLE_TYPES[(idx + step) % PLACEABLE_COUNT]);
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
