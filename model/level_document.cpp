/*
 * Holds one level and its undo history, where each step swaps whole level values. A one-off edit
 * works on a copy and enters the stack as a step still to be done; an open step changes the level
 * in place and enters as one already done. Text to be loaded is decoded and measured first, and
 * only then does _take replace level, history and path together. The saved state comes from the
 * stack's clean mark and the open step, and is announced when it flips.
 */
#include "model/level_document.h"

#include "model/level_file.h"
#include "model/level_size.h"
#include "model/level_text.h"
#include "model/safe_file.h"

#include <QLocale>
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

    void undo() override { _document->_exchange(_other, _other_path); }

    // QUndoStack::push calls redo() at once. A step from commit_step is already in the level, so
    // that first call must not swap, or the push would bring the old level back; later calls do
    // swap.
    void redo() override {
        if (_skip_redo) {
            _skip_redo = false;
            return;
        }
        _document->_exchange(_other, _other_path);
    }

private:
    LevelDocument *_document;
    Level _other;
    // Set only when the step changes the path; nullopt makes _exchange leave the document's path
    // alone.
    std::optional<QString> _other_path;
    bool _skip_redo;
};

LevelDocument::LevelDocument(QObject *parent) : QObject(parent), _stack(new QUndoStack(this)) {
    // QUndoStack accepts a limit only while it is empty, so this comes before any step.
    _stack->setUndoLimit(UNDO_LIMIT);
    init_grid(_level);
    // edit(), undo() and redo() do not refresh the saved state after moving the stack; this
    // connection does it for them.
    connect(_stack, &QUndoStack::cleanChanged, this, [this] { _update_saved(); });
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(_stack, signal, this, &LevelDocument::historyChanged);
    // A separate loop, since these signals carry a QString and those above a bool, and one braced
    // list needs a single pointer type.
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(_stack, signal, this, &LevelDocument::historyChanged);
}

LevelDocument::~LevelDocument() {
    // The steps call back into the document; let them go while it is still whole.
    _stack->disconnect(this);
    _stack->clear();
}

bool LevelDocument::is_saved() const {
    // The stack does not know an open step's changes yet, so they are compared with the level
    // before it. A stroke that paints a cell and puts it back counts as saved again.
    return _stack->isClean() && !(_open && _level != _open->before);
}

bool LevelDocument::can_undo() const { return _stack->canUndo(); }
bool LevelDocument::can_redo() const { return _stack->canRedo(); }
QString LevelDocument::undo_text() const { return _stack->undoText(); }
QString LevelDocument::redo_text() const { return _stack->redoText(); }

bool LevelDocument::edit(const QString &step, const std::function<void(Level &)> &change,
                         std::optional<QString> file_path) {
    commit_step();
    Level after = _level;
    change(after);
    const bool path_changes = file_path && *file_path != _file_path;
    // A new path alone is enough for a step, even when the level comes out equal.
    if (after == _level && !path_changes)
        return false;
    if (!level_fits(after)) {
        Q_EMIT tooLarge(step);
        return false;
    }
    // The push runs redo(), which swaps `after` into the document and sends changed(); the step is
    // left holding the level from before.
    _stack->push(new SwapStep(this, step, std::move(after),
                              path_changes ? std::move(file_path) : std::nullopt, false));
    return true;
}

void LevelDocument::begin_step(const QString &name) {
    commit_step();
    _open = OpenStep{name, _level};
}

void LevelDocument::apply(const std::function<void(Level &)> &change) {
    if (!_open)
        return;
    change(_level);
    if (!level_fits(_level)) {
        // Copied out, because cancel_step destroys the open step that holds the name.
        const QString name = _open->name;
        cancel_step();
        Q_EMIT tooLarge(name);
        return;
    }
    Q_EMIT changed();
    _update_saved();
}

void LevelDocument::commit_step() {
    if (!_open)
        return;
    // Taken out and closed before the push, whose signals can lead back to is_saved() or another
    // commit while `before` is already moved away.
    OpenStep step = std::move(*_open);
    _open.reset();
    if (_level != step.before)
        _stack->push(new SwapStep(this, step.name, std::move(step.before), std::nullopt, true));
    _update_saved();
    Q_EMIT historyChanged();
}

void LevelDocument::cancel_step() {
    if (!_open)
        return;
    const GridSize old_size = _level._grid_size;
    _level = std::move(_open->before);
    _open.reset();
    _notify_all(old_size);
    _update_saved();
    Q_EMIT historyChanged();
}

void LevelDocument::undo() {
    Q_EMIT aboutToStep();
    // An open step that changed the level becomes the newest step, and so the one undone here.
    commit_step();
    _stack->undo();
}

void LevelDocument::redo() {
    Q_EMIT aboutToStep();
    // If the open step changed the level, its push drops the steps ahead, and the redo below finds
    // nothing to do.
    commit_step();
    _stack->redo();
}

void LevelDocument::replace(Level level, const QString &file_path, bool saved) {
    _take(std::move(level), file_path, saved, ReadReport());
}

void LevelDocument::mark_saved(const QString &file_path) {
    // save() wrote the level with the open step's changes in it, so that step has to be in the
    // history before the clean mark is set.
    commit_step();
    _set_path(file_path);
    _stack->setClean();
    _update_saved();
}

namespace {

QString bound() { return QLocale().formattedDataSize(MAX_LEVEL_BYTES); }

FileOutcome done() { return {true, QString()}; }
FileOutcome failed(const QString &message) { return {false, message}; }

QString larger_than_bound() {
    return LevelDocument::tr("The level would be larger than %1 when saved.").arg(bound());
}

FileOutcome too_large_to_open() {
    return failed(
        LevelDocument::tr("Could not open the level: it would be larger than %1 when saved.")
            .arg(bound()));
}

} // namespace

std::optional<Level> LevelDocument::_decode(const QString &text, ReadReport *report) {
    Level level;
    _decode_level(level, text, report);
    // Measured on the decoded level as it would be saved, not on the length of the text read.
    if (!level_fits(level))
        return std::nullopt;
    return level;
}

// The report is in place before any signal of the new level.
void LevelDocument::_take(Level level, const QString &file_path, bool saved,
                          const ReadReport &report) {
    // Dropped, not committed: the history it would join is cleared below.
    _open.reset();
    _read_report = report;
    const GridSize old_size = _level._grid_size;
    _level = std::move(level);
    _stack->clear();
    // clear() leaves an empty stack's clean state as it was.
    if (saved)
        _stack->setClean();
    else
        _stack->resetClean();
    _set_path(file_path);
    _notify_all(old_size);
    _update_saved();
    Q_EMIT historyReset();
    Q_EMIT historyChanged();
}

FileOutcome LevelDocument::check_text(const QString &text) {
    return _decode(text, nullptr) ? done() : too_large_to_open();
}

FileOutcome LevelDocument::open(const QString &path) {
    QString error;
    QByteArray bytes;
    const std::optional<QString> text = read_level_file(path, &error, &bytes);
    if (!text)
        return failed(tr("Could not open file:\n") + error);
    ReadReport report;
    std::optional<Level> level = _decode(*text, &report);
    if (!level)
        return too_large_to_open();
    _take(std::move(*level), path, true, report);
    Q_EMIT loaded(path, bytes, report);
    return done();
}

FileOutcome LevelDocument::open_text(const QString &text, const QString &path, bool saved) {
    ReadReport report;
    std::optional<Level> level = _decode(text, &report);
    if (!level)
        return too_large_to_open();
    _take(std::move(*level), path, saved, report);
    // When the file cannot be read the text still opens, and loaded() carries empty bytes.
    const QByteArray bytes =
        path.isEmpty() ? QByteArray() : safe_file::read_bounded(path).value_or(QByteArray());
    Q_EMIT loaded(path, bytes, report);
    return done();
}

FileOutcome LevelDocument::save(const QString &path) {
    QString error;
    QByteArray bytes;
    if (!write_level_file(path, _encode_level(_level), &error, &bytes))
        return failed(tr("Could not save file:\n") + error);
    mark_saved(path);
    // The file holds the level as written now, whatever the reader skipped before.
    _read_report = ReadReport();
    Q_EMIT saved(path, bytes);
    return done();
}

FileOutcome LevelDocument::reload() {
    const QString path = _file_path;
    QString error;
    QByteArray bytes;
    const std::optional<QString> text = read_level_file(path, &error, &bytes);
    ReadReport report;
    // Stays empty for an unreadable file and for an oversized level, so both failures share one
    // exit with their own `error`.
    std::optional<Level> level;
    if (text) {
        level = _decode(*text, &report);
        if (!level)
            error = larger_than_bound();
    }
    // Once the clean mark is dropped, undoing to the earlier saved point no longer counts as
    // saved; mark_saved or a saved _take has to set a new one.
    if (!level) {
        // The level no longer matches its file.
        _stack->resetClean();
        _update_saved();
        return failed(tr("Could not open file:\n") + error);
    }
    _take(std::move(*level), path, true, report);
    Q_EMIT reloaded(path, bytes, report);
    return done();
}

FileOutcome LevelDocument::check_recovered(const QString &text) {
    return _decode(text, nullptr) ? done() : failed(larger_than_bound());
}

// Unlike open_text, this sends no loaded() and keeps no report of skipped content.
FileOutcome LevelDocument::restore(const QString &text, const QString &file_path) {
    std::optional<Level> level = _decode(text, nullptr);
    if (!level)
        return failed(larger_than_bound());
    _take(std::move(*level), file_path, false, ReadReport());
    return done();
}

// With level A here and B in the step, redo leaves B here and A in the step, and undo swaps them
// back. Level and path are both exchanged before the first signal, so handlers see a matching
// pair.
void LevelDocument::_exchange(Level &other, std::optional<QString> &other_path) {
    const GridSize old_size = _level._grid_size;
    std::swap(_level, other);
    if (other_path) {
        std::swap(_file_path, *other_path);
        Q_EMIT filePathChanged(_file_path);
    }
    _notify_all(old_size);
}

// `old_size` must be taken before the level is replaced. sizeChanged goes first, so listeners know
// the new dimensions when changed() arrives.
void LevelDocument::_notify_all(GridSize old_size) {
    if (_level._grid_size != old_size)
        Q_EMIT sizeChanged(_level._grid_size);
    Q_EMIT changed();
}

void LevelDocument::_set_path(const QString &path) {
    if (path == _file_path)
        return;
    _file_path = path;
    Q_EMIT filePathChanged(_file_path);
}

void LevelDocument::_update_saved() {
    const bool saved = is_saved();
    if (saved == _saved)
        return;
    // Stored before the signal, so a handler that leads back here compares with the new value and
    // does not announce it twice.
    _saved = saved;
    Q_EMIT savedChanged(saved);
}

} // namespace level_widget
