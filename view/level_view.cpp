#include "view/level_view.h"

#include "model/int_text.h"
#include "model/item_names.h"
#include "model/level_document.h"
#include "prefs/prefs.h"
#include "view/board_look.h"
#include "view/cell_images.h"
#include "view/crisp_lines.h"
#include "view/letter_keys.h"
#include "view/zoom.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

const QColor LABEL_RED(255, 0, 0);

const QColor HOVER_LIGHT(255, 255, 255);
const QColor HOVER_DARK(0, 0, 0);
const QColor HIGHLIGHT(255, 0, 255);

// Each highlighted cell framed in a colour none of the items has, three pixels wide.
void paint_highlight(QPainter &painter, const std::vector<QPoint> &cells, int cs) {
    CrispLines lines(painter);
    for (const QPoint &cell : cells)
        lines.outline(cell.x() * cs, cell.y() * cs, cs, HIGHLIGHT, 3);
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
        _zoom = new Zoom(prefs::get_cell_size(), this);
        setFocusPolicy(Qt::StrongFocus);
        // The size is fixed by _update_size when the owner asks, as after a board-size change.
        // Only what an edit changed is repainted (changed_region).
        connect(_document, &LevelDocument::changed, this, [this] { refresh(); });
        // The pointer is followed without a button held, for the hover outline.
        setMouseTracking(true);
    }
    _update_size();
}

void LevelWidget::set_current_item(CellType item) {
    if (item == _current_item)
        return;
    _current_item = item;
    refresh();
    Q_EMIT currentItemChanged(item);
}

void LevelWidget::set_cross_hairs(bool on) {
    _cross_hairs = on;
    update();
}

int LevelWidget::cell_size() const {
    if (_picture_cell_size > 0)
        return _picture_cell_size;
    return _preview ? SMALL_CELL_SIZE : _zoom->cell_size();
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
    // The editor's board keeps one pixel row more: its last grid line, which the palette
    // below it leaves alone.
    const int cs = cell_size();
    setFixedSize(_grid_w() * cs, _grid_h() * cs + (_preview ? 0 : 1));
}

void LevelWidget::paintEvent(QPaintEvent *event) {
    // A whole repaint shows the present state: what changes after it is measured from here.
    if (QRegion(rect()).subtracted(event->region()).isEmpty())
        changed_region();
    QPainter painter(this);
    _paint(painter, &event->region());
}

void LevelWidget::paint(QPainter &painter) { _paint(painter, nullptr); }

void LevelWidget::paint_picture(QPainter &painter, int cell_size) {
    _picture_cell_size = cell_size;
    _paint(painter, nullptr);
    _picture_cell_size = 0;
}

void LevelWidget::set_highlight(const std::vector<QPoint> &cells) {
    _highlight = cells;
    update();
}

void LevelWidget::paint_region(QPainter &painter, const QRegion &region) {
    painter.save();
    painter.setClipRegion(region, Qt::IntersectClip);
    _paint(painter, &region);
    painter.restore();
}

std::vector<LevelWidget::CellLook> LevelWidget::_looks(const Grid &g, const Grid &o, int draw_w,
                                                       int draw_h) {
    std::vector<CellLook> looks(static_cast<size_t>(draw_w) * draw_h);
    int spawners = 0, exits = 0;
    for (int y = 0; y < draw_h; ++y)
        for (int x = 0; x < draw_w; ++x) {
            CellLook &look = looks[static_cast<size_t>(y) * draw_w + x];
            look.content = g[x][y];
            look.ground = o[x][y];
            if (is_spawner(look.content)) {
                ++spawners;
                look.labelled = true;
                look.label = spawners;
            } else if (is_exit(look.content)) {
                ++exits;
                // A preview has no exit limits of its own: its labels show the exit's position
                // in scan order. Exits past the 99th have no limit entry and show no label.
                if (_preview) {
                    look.labelled = true;
                    look.label = exits;
                } else if (exits <= TABLE_SIZE) {
                    look.labelled = true;
                    look.label = _document->level().exit_limit[exits - 1];
                }
            }
            // Kinds without an image draw nothing, and no label either.
            if (look.content == CellType::EMPTY || !get_pixmap(look.content))
                look.labelled = false;
        }
    return looks;
}

namespace {

QPoint label_baseline(int x, int y, CellType content, int cs) {
    if (is_spawner(content))
        return QPoint(x * cs + cs / 2, y * cs + cs / 2);
    return QPoint(x * cs + cs / 4, y * cs + (2 * cs) / 3);
}

} // namespace

QRect LevelWidget::_extent(int x, int y, const CellLook &look, int cs) {
    const int span = is_big_spider(look.content) ? 2 * cs : cs;
    QRect r(x * cs, y * cs, span, span);
    if (look.labelled)
        r |= _labels.extent(cs, label_baseline(x, y, look.content, cs), look.label);
    return r;
}

void LevelWidget::_paint(QPainter &painter, const QRegion *region) {
    const Grid *g = _get_grid();
    const Grid *o = _get_overlay();
    if (!g || !o)
        return;
    const int cs = cell_size(), w = _grid_w(), h = _grid_h();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Preview grids are always 28 × 16; the level state's are at least the board size.
    const int draw_w = std::min<int>(w, static_cast<int>(g->size()));
    const int draw_h = g->empty() ? 0 : std::min<int>(h, static_cast<int>((*g)[0].size()));
    // A whole paint draws everything, also what lies beyond the view's edges. A partial one
    // draws whatever may reach into the region; one pixel more on each side takes in the
    // device pixels that a cell shares with its neighbour at fractional ratios.
    const QRect area = region ? region->boundingRect().adjusted(-1, -1, 1, 1) : QRect();
    const auto wanted = [&](const QRect &r) { return !region || r.intersects(area); };

    painter.fillRect(0, 0, w * cs, h * cs, BOARD_COLOUR);
    {
        // The grid lines are one pixel wide and cover both end points, as a one-pixel pen
        // draws them; filled as rectangles they cost a fraction of stroking.
        CrispLines lines(painter);
        for (int x = 0; x <= w; ++x)
            if (wanted(QRect(x * cs, 0, 1, h * cs + 1)))
                lines.vertical(x * cs, 0, h * cs, Qt::black);
        for (int y = 0; y <= h; ++y)
            if (wanted(QRect(0, y * cs, w * cs + 1, 1)))
                lines.horizontal(0, w * cs, y * cs, Qt::black);
        if (!_preview && _cross_hairs && _picture_cell_size == 0) {
            const int mx = floor_div(w * cs, 2), my = floor_div(h * cs, 2);
            lines.horizontal(0, w * cs, my, LABEL_RED);
            lines.vertical(mx, 0, h * cs, LABEL_RED);
        }
    }

    const std::vector<CellLook> looks = _looks(*g, *o, draw_w, draw_h);

    for (int y = 0; y < draw_h; ++y)
        for (int x = 0; x < draw_w; ++x) {
            const CellType ground = looks[static_cast<size_t>(y) * draw_w + x].ground;
            if (ground == CellType::EMPTY)
                continue;
            const QRect target(x * cs, y * cs, cs, cs);
            if (!wanted(target))
                continue;
            if (const QPixmap *pixmap = get_pixmap(ground, ratio))
                draw_cell_image(painter, *pixmap, ground, target);
        }

    for (int y = 0; y < draw_h; ++y)
        for (int x = 0; x < draw_w; ++x) {
            const CellLook &look = looks[static_cast<size_t>(y) * draw_w + x];
            if (look.content == CellType::EMPTY)
                continue;
            const QPixmap *pixmap = get_pixmap(look.content, ratio);
            if (!pixmap || !wanted(_extent(x, y, look, cs)))
                continue;
            const int span = is_big_spider(look.content) ? 2 * cs : cs;
            draw_cell_image(painter, *pixmap, look.content, QRect(x * cs, y * cs, span, span));
            if (!look.labelled)
                continue;
            if (is_spawner(look.content)) {
                painter.setPen(LABEL_RED);
            } else {
                const Rgb c = EXIT_COLOR(look.content);
                painter.setPen(QColor(c.r, c.g, c.b));
            }
            _labels.draw(painter, cs, label_baseline(x, y, look.content, cs), look.label);
            painter.setPen(Qt::black);
        }

    if (_preview || _picture_cell_size > 0)
        return;
    if (!_highlight.empty())
        paint_highlight(painter, _highlight, cs);
    const QRect hover = _hover_rect();
    if (!hover.isEmpty() && wanted(hover)) {
        CrispLines lines(painter);
        lines.outline(hover.x(), hover.y(), hover.width() - 1, HOVER_LIGHT, 2);
        lines.outline(hover.x() + 2, hover.y() + 2, hover.width() - 5, HOVER_DARK);
    }
    if (_overlay) {
        painter.save();
        _overlay(painter, cs);
        painter.restore();
    }
}

void LevelWidget::update_cells(const QRect &cells) {
    if (cells.isEmpty())
        return;
    const int cs = cell_size();
    update(cell_pixels(cells, cs).adjusted(-3, -3, 3, 3));
}

QRect LevelWidget::_hover_rect() const {
    if (_preview || _hover.x() < 0)
        return QRect();
    const int cs = cell_size();
    const int span = is_big_spider(_current_item) ? 2 : 1;
    // A big spider is placed over 2 × 2 cells and refused in the last column or row.
    if (_hover.x() + span > _grid_w() || _hover.y() + span > _grid_h())
        return QRect();
    return QRect(_hover.x() * cs, _hover.y() * cs, span * cs + 1, span * cs + 1);
}

QRegion LevelWidget::changed_region() {
    Recorded now;
    now.valid = true;
    now.cs = cell_size();
    now.w = _grid_w();
    now.h = _grid_h();
    now.cross_hairs = !_preview && _cross_hairs;
    now.hover = _hover_rect();
    const Grid *g = _get_grid();
    const Grid *o = _get_overlay();
    if (g && o) {
        now.draw_w = std::min<int>(now.w, static_cast<int>(g->size()));
        now.draw_h = g->empty() ? 0 : std::min<int>(now.h, static_cast<int>((*g)[0].size()));
        now.cells = _looks(*g, *o, now.draw_w, now.draw_h);
    }
    const Recorded before = std::move(_recorded);
    _recorded = std::move(now);
    const Recorded &after = _recorded;

    if (!before.valid || before.cs != after.cs || before.w != after.w || before.h != after.h ||
        before.draw_w != after.draw_w || before.draw_h != after.draw_h ||
        before.cross_hairs != after.cross_hairs || before.cells.size() != after.cells.size())
        return QRegion(rect());

    // Built row by row: changed cells side by side in a row make one rectangle, the box around
    // what they drew before and draw now, so that a change of the whole board costs a few
    // unions (and leaves a simple clip) rather than two per cell.
    const int cs = after.cs;
    QRegion changed;
    for (int y = 0; y < after.draw_h; ++y) {
        QRect run;
        for (int x = 0; x <= after.draw_w; ++x) {
            const size_t i = static_cast<size_t>(y) * after.draw_w + x;
            if (x < after.draw_w && !(before.cells[i] == after.cells[i])) {
                run |= _extent(x, y, before.cells[i], cs).adjusted(-1, -1, 1, 1);
                run |= _extent(x, y, after.cells[i], cs).adjusted(-1, -1, 1, 1);
            } else if (!run.isNull()) {
                changed += run;
                run = QRect();
            }
        }
    }
    // The hover outline follows the pointer and the current item (a big spider's is 2 × 2).
    if (before.hover != after.hover) {
        changed += before.hover.adjusted(-1, -1, 1, 1);
        changed += after.hover.adjusted(-1, -1, 1, 1);
    }
    return changed;
}

void LevelWidget::refresh() {
    const QRegion changed = changed_region();
    if (!changed.isEmpty())
        update(changed);
}

void LevelWidget::_set_hover(const QPoint &pos) {
    const int cs = cell_size();
    QPoint cell(-1, -1);
    if (!_preview && pos.x() >= 0 && pos.y() >= 0 && pos.x() < _grid_w() * cs &&
        pos.y() < _grid_h() * cs && rect().contains(pos))
        cell = QPoint(floor_div(pos.x(), cs), floor_div(pos.y(), cs));
    if (cell == _hover)
        return;
    _hover = cell;
    refresh();
    Q_EMIT hover_changed(cell.x(), cell.y());
}

void LevelWidget::leaveEvent(QEvent *event) {
    _set_hover(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

void LevelWidget::wheelEvent(QWheelEvent *event) {
    if (_preview || !(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    // One notch of an ordinary wheel is 120 eighths of a degree; finer wheels add up.
    _wheel_eighths += event->angleDelta().y();
    const int steps = _wheel_eighths / 120;
    _wheel_eighths -= steps * 120;
    if (steps != 0)
        Q_EMIT zoom_requested(steps, event->position());
    event->accept();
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
    const QPoint pos(qFloor(event->position().x()), qFloor(event->position().y()));
    // Below the board (the palette has a widget of its own) a press does nothing.
    if (pos.y() > _grid_h() * cell_size())
        return;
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
    Q_EMIT cellPressed(mx, my, event->button(), event->modifiers());
}

void LevelWidget::mouseMoveEvent(QMouseEvent *event) {
    if (_preview)
        return;
    const QPoint pos(qFloor(event->position().x()), qFloor(event->position().y()));
    _set_hover(pos);
    if (!_pressed_cell)
        return;
    const std::pair<int, int> cell = _cell_at(pos);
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
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        QKeySequence(event->keyCombination()) == extra_redo_key()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const CellType item = item_for_key(event->key());
    if (item != CellType::INVALID) {
        set_current_item(item);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelRequested();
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
