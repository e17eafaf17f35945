#include "view/level_view.h"

#include "model/int_text.h"
#include "model/item_names.h"
#include "model/level_document.h"
#include "model/placement_rules.h"
#include "view/accessible_factory.h"
#include "view/board_look.h"
#include "view/cell_images.h"
#include "view/crisp_lines.h"
#include "view/preview_board.h"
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

const QColor HOVER_LIGHT(255, 255, 255);
const QColor HOVER_DARK(0, 0, 0);
const QColor REFUSED_LIGHT(255, 80, 80);
const QColor REFUSED_DARK(120, 0, 0);
const QColor HIGHLIGHT(255, 0, 255);
// The keyboard's cursor: the hover outline's lines, in amber and dark blue.
const QColor CURSOR_LIGHT(255, 190, 0);
const QColor CURSOR_DARK(0, 0, 128);

// Each highlighted cell framed in a colour none of the items has, three pixels wide.
void paint_highlight(QPainter &painter, const std::vector<QPoint> &cells, int cs) {
    CrispLines lines(painter);
    for (const QPoint &cell : cells)
        lines.outline(cell.x() * cs, cell.y() * cs, cs, HIGHLIGHT, 3);
}

// The editor's board: the document's level at the zoom's cell size.
class DocumentBoard : public ShownBoard {
public:
    DocumentBoard(const LevelDocument &document, const Zoom &zoom)
        : _document(document), _zoom(zoom) {}

    int cell_size() const override { return _zoom.cell_size(); }
    int width() const override { return _document.width(); }
    int height() const override { return _document.height(); }
    const Grid *grid() const override {
        return _document.level().grid.empty() ? nullptr : &_document.level().grid;
    }
    const Grid *overlay() const override {
        return _document.level().overlay_grid.empty() ? nullptr : &_document.level().overlay_grid;
    }
    const std::array<int, TABLE_SIZE> *exit_limits() const override {
        return &_document.level().exit_limit;
    }

private:
    const LevelDocument &_document;
    const Zoom &_zoom;
};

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

LevelWidget::LevelWidget(LevelDocument *document, QWidget *parent, int stored_cell_size,
                         const CellImages &images)
    : QWidget(parent), _preview(false), _images(images), _document(document) {
    _zoom = new Zoom(stored_cell_size, this);
    _shown = std::make_unique<DocumentBoard>(*_document, *_zoom);
    // The editor's board keeps one pixel row more: its last grid line, which the palette
    // below it leaves alone.
    _below_board = 1;
    _cross_hairs = true;
    setFocusPolicy(Qt::StrongFocus);
    // The size is fixed by _update_size when the owner asks, as after a board-size change.
    // Only what an edit changed is repainted (changed_region).
    connect(_document, &LevelDocument::changed, this, [this] { refresh(); });
    connect(this, &LevelWidget::cursorMoved, this, [this] { refresh(); });
    // The pointer is followed without a button held, for the hover outline.
    setMouseTracking(true);
    // Screen readers see the board as a table of cells (view/board_accessible.h).
    install_accessible_factory();
    _update_size();
}

void LevelWidget::set_document(LevelDocument *document) {
    if (_preview || !document || document == _document)
        return;
    disconnect(_document, nullptr, this, nullptr);
    _document = document;
    _shown = std::make_unique<DocumentBoard>(*_document, *_zoom);
    connect(_document, &LevelDocument::changed, this, [this] { refresh(); });
    // The outline of a problem belongs to the level it was chosen in.
    _highlight.clear();
    _pressed_cell.reset();
    _update_size();
    // The whole view is repainted: what changes next is measured from the new level.
    _recorded = _present();
    update();
    Q_EMIT documentChanged();
}

LevelWidget::LevelWidget(GridSize board, QWidget *parent, const CellImages &images)
    : QWidget(parent), _preview(true), _images(images) {
    auto preview = std::make_unique<PreviewBoard>(board, _prev_grid, _prev_overlay_grid);
    installEventFilter(preview.get());
    _shown = std::move(preview);
    _update_size();
}

void LevelWidget::set_brush(const Brush *brush) {
    if (_brush)
        disconnect(_brush, nullptr, this, nullptr);
    _brush = brush;
    if (_brush)
        connect(_brush, &Brush::itemChanged, this, &LevelWidget::refresh);
    refresh();
}

void LevelWidget::set_hover_places(bool on) {
    _hover_places = on;
    refresh();
}

bool LevelWidget::hover_refused() const {
    if (!_hover_places || !_brush || !_document || _hover.x() < 0 || _hover.x() >= _grid_w() ||
        _hover.y() >= _grid_h())
        return false;
    return refusal(_document->level(), _brush->item(), _hover.x(), _hover.y()) !=
           PlacementRule::NONE;
}

void LevelWidget::set_cross_hairs(bool on) {
    _cross_hairs = on;
    update();
}

void LevelWidget::set_colour_letters(bool on) {
    if (on == _board.colour_letters())
        return;
    _board.set_colour_letters(on);
    update();
}

int LevelWidget::cell_size() const { return _shown->cell_size(); }

int LevelWidget::_grid_w() const { return _shown->width(); }

int LevelWidget::_grid_h() const { return _shown->height(); }

const Grid *LevelWidget::_get_grid() const { return _shown->grid(); }

const Grid *LevelWidget::_get_overlay() const { return _shown->overlay(); }

void LevelWidget::set_preview_grids(Grid grid, Grid overlay) {
    _prev_grid = std::move(grid);
    _prev_overlay_grid = std::move(overlay);
    update();
}

void LevelWidget::_update_size() {
    const int cs = cell_size();
    setFixedSize(_grid_w() * cs, _grid_h() * cs + _below_board);
}

void LevelWidget::paintEvent(QPaintEvent *event) {
    // A whole repaint shows the present state: what changes after it is measured from here.
    if (QRegion(rect()).subtracted(event->region()).isEmpty())
        _recorded = _present();
    QPainter painter(this);
    _paint(painter, &event->region());
}

void LevelWidget::paint(QPainter &painter) { _paint(painter, nullptr); }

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

void LevelWidget::_paint(QPainter &painter, const QRegion *region) {
    const BoardCells cells = _shown->cells(_images);
    if (!cells.has_grids)
        return;
    const int cs = cell_size();
    _board.paint(painter, cells, cs, _images, _cross_hairs, region);
    const QRect area = region ? region->boundingRect().adjusted(-1, -1, 1, 1) : QRect();
    if (!_highlight.empty())
        paint_highlight(painter, _highlight, cs);
    const QRect hover = _hover_rect();
    if (!hover.isEmpty() && (!region || hover.intersects(area))) {
        const bool refused = hover_refused();
        CrispLines lines(painter);
        if (!refused) {
            lines.outline(hover.x(), hover.y(), hover.width() - 1, HOVER_LIGHT, 2);
            lines.outline(hover.x() + 2, hover.y() + 2, hover.width() - 5, HOVER_DARK);
        } else {
            // Red and wider, with a bar across the middle as on a no-entry sign.
            lines.outline(hover.x(), hover.y(), hover.width() - 1, REFUSED_LIGHT, 3);
            lines.outline(hover.x() + 3, hover.y() + 3, hover.width() - 7, REFUSED_DARK);
            const int inset = hover.width() / 4, mid = hover.y() + hover.height() / 2;
            lines.horizontal(hover.x() + inset, hover.right() - inset, mid - 1, REFUSED_LIGHT, 3);
        }
    }
    const QRect cursor = _cursor_rect();
    if (!cursor.isEmpty() && (!region || cursor.intersects(area))) {
        CrispLines lines(painter);
        lines.outline(cursor.x(), cursor.y(), cursor.width() - 1, CURSOR_LIGHT, 2);
        lines.outline(cursor.x() + 2, cursor.y() + 2, cursor.width() - 5, CURSOR_DARK);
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

QRect LevelWidget::_outline_rect(const QPoint &cell, bool refused) const {
    if (cell.x() < 0 || cell.y() < 0)
        return QRect();
    const int cs = cell_size();
    int span = _brush && is_big_spider(_brush->item()) ? 2 : 1;
    // A big spider is placed over 2 × 2 cells and refused in the last column or row, where its
    // outline is the pointed cell's alone: refused when a click places it, else none.
    if (cell.x() + span > _grid_w() || cell.y() + span > _grid_h()) {
        if (!refused)
            return QRect();
        span = 1;
    }
    return QRect(cell.x() * cs, cell.y() * cs, span * cs + 1, span * cs + 1);
}

QPoint LevelWidget::_on_board(const QPoint &cell) const {
    return QPoint(std::clamp(cell.x(), 0, std::max(0, _grid_w() - 1)),
                  std::clamp(cell.y(), 0, std::max(0, _grid_h() - 1)));
}

void LevelWidget::set_cursor_cell(const QPoint &cell) {
    const QPoint to = _on_board(cell);
    _cursor_moved_last = true;
    if (to == _cursor && _cursor_on)
        return;
    _cursor = to;
    _cursor_on = true;
    _set_focus_cell(to);
    // The repaint follows the signal (as the document's changes do), so that holding the
    // view's signals back leaves the region to changed_region().
    Q_EMIT cursorMoved(to.x(), to.y());
}

QPoint LevelWidget::pointed_cell() const {
    return _cursor_moved_last && cursor_shown() ? cursor_cell() : _hover;
}

void LevelWidget::focusInEvent(QFocusEvent *event) {
    // The keyboard brought the focus here: the cursor shows where it is.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
        set_cursor_cell(cursor_cell());
    if (_cursor_on)
        refresh();
    QWidget::focusInEvent(event);
}

// The cursor goes with the focus. What was last drawn of it is known without the document,
// which may be gone already while the window closes.
void LevelWidget::focusOutEvent(QFocusEvent *event) {
    if (!_recorded.cursor.isEmpty())
        update(_recorded.cursor.adjusted(-1, -1, 1, 1));
    QWidget::focusOutEvent(event);
}

LevelWidget::Recorded LevelWidget::_present() {
    Recorded now;
    now.valid = true;
    now.cs = cell_size();
    now.w = _grid_w();
    now.h = _grid_h();
    now.cross_hairs = _cross_hairs;
    now.hover = _hover_rect();
    now.cursor = _cursor_rect();
    now.hover_refused = hover_refused();
    BoardCells cells = _shown->cells(_images);
    if (cells.has_grids) {
        now.draw_w = cells.draw_w;
        now.draw_h = cells.draw_h;
        now.cells = std::move(cells.looks);
    }
    return now;
}

QRegion LevelWidget::changed_region() {
    const Recorded before = std::move(_recorded);
    _recorded = _present();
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
                run |= _board.extent(x, y, before.cells[i], cs).adjusted(-1, -1, 1, 1);
                run |= _board.extent(x, y, after.cells[i], cs).adjusted(-1, -1, 1, 1);
            } else if (!run.isNull()) {
                changed += run;
                run = QRect();
            }
        }
    }
    // The hover outline follows the pointer and the brush's item (a big spider's is 2 × 2).
    if (before.hover != after.hover || before.hover_refused != after.hover_refused) {
        changed += before.hover.adjusted(-1, -1, 1, 1);
        changed += after.hover.adjusted(-1, -1, 1, 1);
    }
    if (before.cursor != after.cursor) {
        changed += before.cursor.adjusted(-1, -1, 1, 1);
        changed += after.cursor.adjusted(-1, -1, 1, 1);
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
    if (pos.x() >= 0 && pos.y() >= 0 && pos.x() < _grid_w() * cs && pos.y() < _grid_h() * cs &&
        rect().contains(pos))
        cell = QPoint(floor_div(pos.x(), cs), floor_div(pos.y(), cs));
    if (cell == _hover)
        return;
    _hover = cell;
    _cursor_moved_last = false;
    refresh();
    Q_EMIT hoverChanged(cell.x(), cell.y());
    if (cell.x() >= 0)
        _set_focus_cell(cell);
}

void LevelWidget::_set_focus_cell(const QPoint &cell) {
    if (cell == _focus_cell)
        return;
    _focus_cell = cell;
    Q_EMIT focusCellChanged(cell);
}

void LevelWidget::leaveEvent(QEvent *event) {
    _set_hover(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

void LevelWidget::wheelEvent(QWheelEvent *event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    // One notch of an ordinary wheel is 120 eighths of a degree; finer wheels add up.
    _wheel_eighths += event->angleDelta().y();
    const int steps = _wheel_eighths / 120;
    _wheel_eighths -= steps * 120;
    if (steps != 0)
        Q_EMIT zoomRequested(steps, event->position());
    event->accept();
}

std::pair<int, int> LevelWidget::_cell_at(const QPoint &pos) const {
    const int cs = cell_size();
    const int mx = std::clamp(floor_div(pos.x(), cs), 0, _grid_w() - 1);
    const int my = std::clamp(floor_div(pos.y(), cs), 0, _grid_h() - 1);
    return {mx, my};
}

void LevelWidget::mousePressEvent(QMouseEvent *event) {
    const QPoint pos(qFloor(event->position().x()), qFloor(event->position().y()));
    // Below the board (the palette has a widget of its own) a press does nothing.
    if (pos.y() > _grid_h() * cell_size())
        return;
    const auto [mx, my] = _cell_at(pos);
    _pressed_cell = {mx, my};
    _set_focus_cell(QPoint(mx, my));
    Q_EMIT cellPressed(mx, my, event->button(), event->modifiers());
}

void LevelWidget::mouseMoveEvent(QMouseEvent *event) {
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
    event->ignore();
    Q_EMIT keyPressed(event);
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

// Tab would otherwise move the keyboard focus; here it is a key like the others (which steps
// through the palette).
bool LevelWidget::event(QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride && !_preview) {
        auto *key = static_cast<QKeyEvent *>(event);
        key->ignore();
        Q_EMIT keyOffered(key);
        if (key->isAccepted())
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

} // namespace level_widget
