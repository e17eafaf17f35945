/*
 * Presents the board to assistive technology as a table whose cells hold only a position and ask
 * the table for the rest. Cells sit in Qt's accessibility cache and are found again by position,
 * so edits don't replace them. Signals of the view and its document arrive through helper objects
 * whose destruction ends the connections. After an edit, a fresh record of what the cells say is
 * compared with the last one and the differences are announced; a new size or document drops the
 * cells outside it and announces a reset. The level's grids are indexed column first, Qt's table
 * calls row first.
 */
#include "view/board_accessible.h"

#include "model/item_names.h"
#include "model/level_document.h"
#include "view/level_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

// One cell of the board's table; it reads what it says from the table each time.
class BoardCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The plain pointer holds because the table deletes its kept cells in its own destructor.
    BoardCell(BoardAccessible *table, int row, int column)
        : _table(table), _row(row), _column(column) {}

    // A client may still hold a cell after the widget has gone or the board has shrunk, so the
    // functions that read the level or the widget through the table test this first.
    bool isValid() const override {
        return _table->board() && _row < _table->rowCount() && _column < _table->columnCount();
    }
    // A cell has no QObject behind it, so events about it must be built from its interface, as the
    // announcing functions below do.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _table->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return _table; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return _table->cell_name(_column, _row);
        if (t == QAccessible::Description)
            return _table->cell_description(_column, _row);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? _table->cell_rect(_column, _row) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        // The focus cell stays active while the keyboard focus is elsewhere, and counts as focused
        // only while the board widget has it. Testing isValid() first also makes sure that board()
        // is not null.
        if (isValid() && _table->is_focus_cell(_column, _row)) {
            state.active = true;
            state.focused = _table->board()->hasFocus();
        }
        return state;
    }
    // Qt reaches the row and column functions only through this cast;
    // BoardAccessible::indexOfChild depends on it too.
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return _column; }
    int rowIndex() const override { return _row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return _table; }

private:
    BoardAccessible *const _table;
    const int _row, _column;
};

// The big spider that reaches into the cell from a neighbour (a big spider covers its own cell
// and the cells to its right, below and below right), or (-1, -1). Cells are drawn in rows from
// the top, each row from the left, so where two reach in, the one drawn later is on top.
QPoint spider_reaching(const Level &level, int column, int row) {
    // Listed from the last drawn to the first, so the first match is the one on top. Cell (3, 2)
    // asks (2, 2), then (3, 1), then (2, 1). Only the lower bounds need a test, since no candidate
    // lies right of or below the cell.
    const QPoint from[] = {{column - 1, row}, {column, row - 1}, {column - 1, row - 1}};
    for (const QPoint &p : from)
        if (p.x() >= 0 && p.y() >= 0 && is_big_spider(level.grid[p.x()][p.y()]))
            return p;
    return {-1, -1};
}

} // namespace

// Follows the board for the table: its focus, its document's edits and size.
class BoardAccessible::Watch : public QObject {
public:
    explicit Watch(BoardAccessible *owner) : _owner(owner) {}

    bool eventFilter(QObject *, QEvent *event) override {
        // The widget's own focus is announced once the focus has moved; the cell's after it.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, [this] { _owner->_announce_focus(); });
        // The event is only observed; returning true would keep it from the board.
        return false;
    }

private:
    BoardAccessible *const _owner;
};

BoardAccessible::BoardAccessible(LevelWidget *board)
    : QAccessibleWidget(board, QAccessible::Table), _board(board), _alive(board),
      _watch(std::make_unique<Watch>(this)) {
    // The filter and the connections below all hang on the Watch object, so no call reaches this
    // table through them once it is destroyed.
    board->installEventFilter(_watch.get());
    Watch *watch = _watch.get();
    QObject::connect(board, &LevelWidget::focusCellChanged, watch, [this] { _announce_focus(); });
    // Another document in the view is another table.
    QObject::connect(board, &LevelWidget::documentChanged, watch, [this] {
        _watch_document();
        _announce_size();
    });
    _watch_document();
    // Recorded at once, so that the first edit already has something to be compared with.
    _last_said = _said_now();
    _said_w = columnCount();
    _said_h = rowCount();
}

void BoardAccessible::_watch_document() {
    // Replacing the receiver destroys the old one, which cuts the connections to the previous
    // document; otherwise its edits would still be announced here.
    _document_watch = std::make_unique<QObject>();
    LevelDocument *document = _board->document();
    QObject::connect(document, &LevelDocument::changed, _document_watch.get(),
                     [this] { _announce_changes(); });
    QObject::connect(document, &LevelDocument::sizeChanged, _document_watch.get(),
                     [this] { _announce_size(); });
}

BoardAccessible::~BoardAccessible() {
    // The widget may be on its way out (its interface goes with it): only its QObject part is
    // still there.
    if (QObject *alive = _alive.data())
        alive->removeEventFilter(_watch.get());
    // The cache owns the registered cells, and they point back to this table, so they have to go
    // before it does.
    for (const auto &[key, id] : _cells)
        QAccessible::deleteAccessibleInterface(id);
}

LevelWidget *BoardAccessible::board() const { return _alive ? _board : nullptr; }

void *BoardAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role BoardAccessible::role() const { return QAccessible::Table; }

QString BoardAccessible::text(QAccessible::Text t) const {
    if (!_alive)
        return QString();
    if (t == QAccessible::Name)
        return _board->accessibleName().isEmpty() ? tr("Board") : _board->accessibleName();
    if (t == QAccessible::Description)
        return tr("%1 columns, %2 rows").arg(columnCount()).arg(rowCount());
    return QAccessibleWidget::text(t);
}

int BoardAccessible::columnCount() const { return _alive ? _board->document()->width() : 0; }

int BoardAccessible::rowCount() const { return _alive ? _board->document()->height() : 0; }

int BoardAccessible::childCount() const { return columnCount() * rowCount(); }

QAccessibleInterface *BoardAccessible::child(int index) const {
    const int w = columnCount();
    // On an empty board childCount() is 0, so each index is turned away here and the division by w
    // below is never reached with zero.
    if (index < 0 || index >= childCount())
        return nullptr;
    // Children are numbered along the rows: on a board 10 columns wide, index 23 is row 2, column
    // 3.
    return cellAt(index / w, index % w);
}

int BoardAccessible::indexOfChild(const QAccessibleInterface *child) const {
    if (!child || child->parent() != this || child->role() != QAccessible::Cell)
        return -1;
    auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
    // The inverse of child(), using the present width: row 2, column 3 is 23 on a board 10 wide,
    // but 27 on one 12 wide.
    return cell ? cell->rowIndex() * columnCount() + cell->columnIndex() : -1;
}

QAccessibleInterface *BoardAccessible::childAt(int x, int y) const {
    if (!_alive)
        return nullptr;
    const QPoint at = _board->mapFromGlobal(QPoint(x, y));
    const int cs = _board->cell_size();
    // Integer division rounds towards zero, so a point just left of or above the board would
    // otherwise land in the first column or row. Points past the right or bottom edge are refused
    // by cellAt. With cells of 32 pixels, (70, 40) is column 2, row 1.
    if (at.x() < 0 || at.y() < 0)
        return nullptr;
    return cellAt(at.y() / cs, at.x() / cs);
}

QAccessibleInterface *BoardAccessible::focusChild() const {
    if (!_alive)
        return nullptr;
    const QPoint cell = _board->focus_cell();
    return cell.x() < 0 ? nullptr : cellAt(cell.y(), cell.x());
}

QAccessibleInterface *BoardAccessible::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    // The key uses the constant MAX_GRID_WIDTH, not the present width, so the kept cells keep
    // their keys when the board changes size. Columns must stay below that constant, or two cells
    // would share a key.
    const int key = row * MAX_GRID_WIDTH + column;
    if (const auto found = _cells.find(key); found != _cells.end())
        if (QAccessibleInterface *kept = QAccessible::accessibleInterface(found->second))
            return kept;
    auto *cell = new BoardCell(const_cast<BoardAccessible *>(this), row, column);
    _cells[key] = QAccessible::registerAccessibleInterface(cell);
    return cell;
}

QString BoardAccessible::columnDescription(int column) const {
    return tr("Column %1").arg(column + 1);
}

QString BoardAccessible::rowDescription(int row) const { return tr("Row %1").arg(row + 1); }

void BoardAccessible::modelChange(QAccessibleTableModelChangeEvent *event) {
    // Qt passes table change events back to the table's interface, so the reset sent by
    // _announce_size arrives here too. Other kinds of change leave the cells alone, as they read
    // their content afresh.
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
        _drop_cells_outside();
}

// Neither the position nor the widget is checked here: callers make sure of both first, as
// BoardCell does with isValid().
QString BoardAccessible::cell_name(int column, int row) const {
    const Level &level = _board->document()->level();
    const CellType content = level.grid[column][row];
    // The qualifier is needed: inside this class the bare name would find the member function
    // cell_description instead.
    QString what = cell_types::cell_description(content, level.overlay_grid[column][row]);
    if (is_exit(content))
        what = tr("%1, limit %2").arg(what).arg(get_grid_exit_limit(level, column, row));
    else if (is_spawner(content))
        what = tr("%1, pattern %2").arg(what, level.grid_spawn_pattern[column][row]);
    // A neighbour's big spider is drawn over the cell, and an item of the cell over the spider.
    const QPoint spider = spider_reaching(level, column, row);
    if (spider.x() >= 0)
        what = (content == CellType::EMPTY ? tr("%1, covered by the spider at column %2, row %3")
                                           : tr("%1, over the spider at column %2, row %3"))
                   .arg(what)
                   .arg(spider.x() + 1)
                   .arg(spider.y() + 1);
    return tr("Column %1, row %2: %3").arg(column + 1).arg(row + 1).arg(what);
}

QString BoardAccessible::cell_description(int column, int row) const {
    const Level &level = _board->document()->level();
    return tr("Item: %1. Ground: %2.")
        .arg(item_name(level.grid[column][row]), item_name(level.overlay_grid[column][row]));
}

QRect BoardAccessible::cell_rect(int column, int row) const {
    const int cs = _board->cell_size();
    return QRect(_board->mapToGlobal(QPoint(column * cs, row * cs)), QSize(cs, cs));
}

bool BoardAccessible::is_focus_cell(int column, int row) const {
    return _alive && _board->focus_cell() == QPoint(column, row);
}

BoardAccessible::Said BoardAccessible::_said(int column, int row) const {
    const Level &level = _board->document()->level();
    const CellType content = level.grid[column][row];
    // Limit and pattern stay 0 and empty for kinds that don't speak them, so only differences that
    // can be heard count. Placing one big spider can change four entries: its own cell and the
    // three it reaches into.
    return {content, level.overlay_grid[column][row],
            is_exit(content) ? get_grid_exit_limit(level, column, row) : 0,
            is_spawner(content) ? level.grid_spawn_pattern[column][row] : QString(),
            spider_reaching(level, column, row)};
}

std::vector<BoardAccessible::Said> BoardAccessible::_said_now() const {
    std::vector<Said> said;
    const int w = columnCount(), h = rowCount();
    // Entries run along the rows, in the order that _announce_changes uses to index them.
    said.reserve(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            said.push_back(_said(column, row));
    return said;
}

QAccessibleInterface *BoardAccessible::_kept(int column, int row) const {
    const auto found = _cells.find(row * MAX_GRID_WIDTH + column);
    return found == _cells.end() ? nullptr : QAccessible::accessibleInterface(found->second);
}

void BoardAccessible::_announce_changes() {
    if (!_alive)
        return;
    const int w = columnCount(), h = rowCount();
    // Nobody listens: what the cells say is looked at again once somebody does.
    if (!QAccessible::isActive()) {
        // Emptying the record makes the next comparison impossible, so stale content is never
        // announced as a fresh edit.
        _last_said.clear();
        return;
    }
    std::vector<Said> now = _said_now();
    // Both sides are compared, not just the count: 10 × 6 and 6 × 10 both have 60 entries, but the
    // same index means another cell. Without a match the new record only becomes the base for the
    // next edit, and a change of size is left to _announce_size.
    const bool comparable = w == _said_w && h == _said_h && _last_said.size() == now.size();
    // From here on `now` holds the old record and _last_said the new one.
    std::swap(_last_said, now);
    _said_w = w;
    _said_h = h;
    if (!comparable)
        return;
    QRect changed;
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            const size_t i = static_cast<size_t>(row) * w + column;
            if (now[i] == _last_said[i])
                continue;
            // Grows to the bounding rectangle of the changes: edits at (2, 1) and (5, 3) are
            // announced as columns 2 to 5, rows 1 to 3, including unchanged cells between them.
            changed |= QRect(column, row, 1, 1);
            // Cells that were never made are passed over, since no client can hold them; making
            // them here would fill the cache for nothing.
            if (QAccessibleInterface *cell = _kept(column, row)) {
                QAccessibleEvent name(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&name);
                QAccessibleEvent description(cell, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&description);
            }
        }
    if (changed.isEmpty())
        return;
    QAccessibleTableModelChangeEvent data(_board, QAccessibleTableModelChangeEvent::DataChanged);
    data.setFirstRow(changed.top());
    data.setLastRow(changed.bottom());
    data.setFirstColumn(changed.left());
    data.setLastColumn(changed.right());
    QAccessible::updateAccessibility(&data);
}

void BoardAccessible::_announce_size() {
    if (!_alive)
        return;
    // Done even when nobody listens, so that cells beyond the new size don't linger in the cache.
    _drop_cells_outside();
    _last_said = _said_now();
    _said_w = columnCount();
    _said_h = rowCount();
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent reset(_board, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&reset);
}

void BoardAccessible::_announce_focus() {
    // Moving the focus cell while the keyboard is elsewhere stays silent; the Watch announces the
    // cell when the board gets the focus.
    if (!_alive || !_board->hasFocus() || !QAccessible::isActive())
        return;
    if (QAccessibleInterface *cell = focusChild()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void BoardAccessible::_drop_cells_outside() {
    const int w = columnCount(), h = rowCount();
    for (auto it = _cells.begin(); it != _cells.end();) {
        // Takes the key of cellAt apart again; this must change together with the way the key is
        // built.
        const int row = it->first / MAX_GRID_WIDTH, column = it->first % MAX_GRID_WIDTH;
        if (row < h && column < w) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it->second);
        it = _cells.erase(it);
    }
}

} // namespace level_widget
