#include "model/level_document.h"

#include "model/placement.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace level_widget {

using namespace cell_types;

// A step keeps the other side of the change: the level before it while it is done, the level
// after it while it is undone. Undo and redo both exchange that with the document's level, so a
// step costs one level value, and undoing costs no copy.
class LevelDocument::SwapStep : public QUndoCommand {
public:
    SwapStep(LevelDocument *document, const QString &text, Level other,
             std::optional<QString> other_path, bool already_done)
        : QUndoCommand(text), _document(document), _other(std::move(other)),
          _other_path(std::move(other_path)), _skip_redo(already_done) {}

    void undo() override { _document->exchange(_other, _other_path); }

    void redo() override {
        if (_skip_redo) {
            _skip_redo = false;
            return;
        }
        _document->exchange(_other, _other_path);
    }

private:
    LevelDocument *_document;
    Level _other;
    std::optional<QString> _other_path;
    bool _skip_redo;
};

namespace {

// Spawners and big spiders are placed one per press; a drag never paints them.
bool placed_per_press(CellType item) {
    return item == CellType::INVALID || is_spawner(item) || is_big_spider(item);
}

} // namespace

LevelDocument::LevelDocument(QObject *parent) : QObject(parent), _stack(new QUndoStack(this)) {
    _stack->setUndoLimit(UNDO_LIMIT);
    init_grid(_level);
    connect(_stack, &QUndoStack::cleanChanged, this, [this] { update_saved(); });
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(_stack, signal, this, &LevelDocument::historyChanged);
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(_stack, signal, this, &LevelDocument::historyChanged);
}

LevelDocument::~LevelDocument() {
    // The steps call back into the document; let them go while it is still whole.
    _stack->disconnect(this);
    _stack->clear();
}

bool LevelDocument::is_saved() const {
    return _stack->isClean() && !(_stroke && _level != _stroke->before);
}

bool LevelDocument::can_undo() const { return _stack->canUndo(); }
bool LevelDocument::can_redo() const { return _stack->canRedo(); }
QString LevelDocument::undo_text() const { return _stack->undoText(); }
QString LevelDocument::redo_text() const { return _stack->redoText(); }

bool LevelDocument::edit(const QString &step, const std::function<void(Level &)> &change,
                         std::optional<QString> file_path) {
    end_stroke();
    Level after = _level;
    change(after);
    const bool path_changes = file_path && *file_path != _file_path;
    if (after == _level && !path_changes)
        return false;
    _stack->push(new SwapStep(this, step, std::move(after),
                              path_changes ? std::move(file_path) : std::nullopt, false));
    return true;
}

void LevelDocument::begin_stroke(CellType item, int x, int y) {
    end_stroke();
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    if (is_big_spider(item) && (x + 1 >= width() || y + 1 >= height()))
        return;
    _stroke = Stroke{_level, item, x, y};
    const ItemCounts counts = count_items(_level);
    const auto limits = _level.exit_limit;
    fill_with_item(_level, item, x, y);
    emit_cells_changed(QRect(x, y, 1, 1), counts, limits);
}

void LevelDocument::continue_stroke(CellType item, int x, int y) {
    if (!_stroke || x < 0 || y < 0 || x >= width() || y >= height())
        return;
    Stroke &s = *_stroke;
    if ((x == s.last_x && y == s.last_y) || placed_per_press(s.press_item))
        return;
    const QRect line = QRect(QPoint(std::min(x, s.last_x), std::min(y, s.last_y)),
                             QPoint(std::max(x, s.last_x), std::max(y, s.last_y)));
    const int from_x = s.last_x, from_y = s.last_y;
    s.last_x = x;
    s.last_y = y;
    if (placed_per_press(item))
        return;
    const ItemCounts counts = count_items(_level);
    const auto limits = _level.exit_limit;
    fill_line(_level, item, from_x, from_y, x, y);
    emit_cells_changed(line, counts, limits);
}

void LevelDocument::end_stroke() {
    if (!_stroke)
        return;
    Level before = std::move(_stroke->before);
    _stroke.reset();
    if (_level != before)
        _stack->push(new SwapStep(this, tr("Paint"), std::move(before), std::nullopt, true));
    update_saved();
    Q_EMIT historyChanged();
}

void LevelDocument::undo() {
    end_stroke();
    _stack->undo();
}

void LevelDocument::redo() {
    end_stroke();
    _stack->redo();
}

void LevelDocument::replace(Level level, const QString &file_path, bool saved) {
    _stroke.reset();
    const GridSize old_size = _level._grid_size;
    _level = std::move(level);
    _stack->clear();
    // clear() leaves an empty stack's clean state as it was.
    if (saved)
        _stack->setClean();
    else
        _stack->resetClean();
    set_path(file_path);
    notify_all(old_size);
    update_saved();
    Q_EMIT historyReset();
    Q_EMIT historyChanged();
}

void LevelDocument::mark_saved(const QString &file_path) {
    end_stroke();
    set_path(file_path);
    _stack->setClean();
    update_saved();
}

QRect LevelDocument::board_rect() const { return QRect(0, 0, width(), height()); }

void LevelDocument::exchange(Level &other, std::optional<QString> &other_path) {
    const GridSize old_size = _level._grid_size;
    std::swap(_level, other);
    if (other_path) {
        std::swap(_file_path, *other_path);
        Q_EMIT filePathChanged(_file_path);
    }
    notify_all(old_size);
}

void LevelDocument::notify_all(GridSize old_size) {
    if (_level._grid_size != old_size)
        Q_EMIT sizeChanged(_level._grid_size);
    Q_EMIT changed(board_rect());
}

// A painted cell can change how its neighbours look (a big spider covers the cells right of and
// below its own), and a spawner or exit that comes or goes renumbers the labels of the others.
void LevelDocument::emit_cells_changed(const QRect &cells, const ItemCounts &counts_before,
                                       const std::array<int, TABLE_SIZE> &limits_before) {
    const ItemCounts counts = count_items(_level);
    const bool labels_move = counts.spawners != counts_before.spawners ||
                             counts.exits != counts_before.exits ||
                             _level.exit_limit != limits_before;
    Q_EMIT changed(labels_move ? board_rect() : cells.adjusted(-1, -1, 1, 1) & board_rect());
    update_saved();
}

void LevelDocument::set_path(const QString &path) {
    if (path == _file_path)
        return;
    _file_path = path;
    Q_EMIT filePathChanged(_file_path);
}

void LevelDocument::update_saved() {
    const bool saved = is_saved();
    if (saved == _saved)
        return;
    _saved = saved;
    Q_EMIT savedChanged(saved);
}

} // namespace level_widget
