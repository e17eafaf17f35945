// The level being edited, as a document: the level value, the file it belongs to, and the
// history of its changes. Every change enters as one undo step; the level counts as saved when
// the history stands where it stood at the last save. The document reads and writes its file
// itself and tells what it read or wrote through loaded(), reloaded() and saved().
#pragma once

#include "model/grid_reader.h"
#include "model/level_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QUndoStack;

namespace level_widget {

// What reading or writing the document's file came to: done, or not with the message that
// says why, as the user is shown it.
struct FileOutcome {
    bool done = false;
    QString message;

    explicit operator bool() const { return done; }
};

class LevelDocument : public QObject {
    Q_OBJECT

public:
    // Steps kept for undo; older ones are dropped.
    static constexpr int UNDO_LIMIT = 1000;

    // A new level (init_grid on the middle board), without a file, saved, with no history.
    explicit LevelDocument(QObject *parent = nullptr);
    ~LevelDocument() override;

    const Level &level() const { return _level; }
    int width() const { return get_grid_width(_level); }
    int height() const { return get_grid_height(_level); }
    // The file the level was read from or last saved to; empty for a level without a file.
    const QString &file_path() const { return _file_path; }
    // No change since the level was read or last saved (or undone back to that state).
    bool is_saved() const;
    bool can_undo() const;
    bool can_redo() const;
    // The names of the steps that undo and redo would take, as "Paint"; empty when none.
    QString undo_text() const;
    QString redo_text() const;
    QUndoStack *undo_stack() const { return _stack; }

    // One undo step called `step`: whatever `change` does to a copy of the level. When the copy
    // comes out equal to the level (and the file path stays), nothing happens and it gives false.
    // `file_path`, when set, becomes the document's path with the step and comes back on undo.
    // A copy whose text as saved would pass the size bound (model/level_size.h) is refused
    // likewise, with tooLarge(step).
    bool edit(const QString &step, const std::function<void(Level &)> &change,
              std::optional<QString> file_path = std::nullopt);

    // An open step: changes applied one by one, each shown at once, that become one undo step
    // called `name` when committed (none when the level came out as it was). A pointer stroke
    // is one. An edit, undo, redo, saving or another begin_step commits an open step first.
    void begin_step(const QString &name);
    // Applies `change` to the level within the open step; nothing without one. A change that
    // makes the level pass the size bound takes the whole open step back (cancel_step), with
    // tooLarge(name).
    void apply(const std::function<void(Level &)> &change);
    void commit_step();
    // Takes back what the open step changed and closes it without a step.
    void cancel_step();
    bool step_open() const { return _open.has_value(); }

    // Undoes or redoes one step; an open step is committed first.
    void undo();
    void redo();

    // Replaces the whole level, as reading a file does: the history starts afresh. `saved`
    // says whether the new level counts as saved (false for a level that has no file yet).
    void replace(Level level, const QString &file_path, bool saved);
    // After the level was written to `file_path`: that is its file now and this is its saved state.
    void mark_saved(const QString &file_path);

    // Reads the level file at `path` and makes its level the document's, saved, with `path` as
    // its file and a fresh history; then loaded(). A file that cannot be read, or whose level
    // would pass the size bound, leaves the document as it was.
    FileOutcome open(const QString &path);
    // Why level text read elsewhere (a level browser) cannot become the document's level, or
    // done when it can.
    static FileOutcome check_text(const QString &text);
    // Makes the level of text read elsewhere the document's, with `path` as its file (empty for
    // none) and saved or not, with a fresh history; then loaded(), with the bytes the file holds
    // now. Refused like open() when check_text() refuses it.
    FileOutcome open_text(const QString &text, const QString &path, bool saved);
    // Writes the level to `path`, which becomes its file, and marks it saved; then saved(). A
    // level that cannot be written stays as it was, saved or not, with its file.
    FileOutcome save(const QString &path);
    // Reads the document's file again, as open() does, then reloaded(). When it cannot, the
    // level stays but counts as unsaved: it no longer matches its file.
    FileOutcome reload();
    // Why recovered level text cannot be restored, or done when it can.
    static FileOutcome check_recovered(const QString &text);
    // Makes the level of recovered text the document's, unsaved, with `file_path` as its file
    // and a fresh history. Refused like check_recovered().
    FileOutcome restore(const QString &text, const QString &file_path);
    // What the reader skipped of the level as it was last read from a file or text; empty once
    // the level was saved or replaced otherwise.
    const ReadReport &read_report() const { return _read_report; }

Q_SIGNALS:
    // After every change of the level: an edit, each change of an open step, undo, redo,
    // replace. The view works out what looks different itself.
    void changed();
    // The board size changed (with a changed() for the whole board).
    void sizeChanged(GridSize size);
    void savedChanged(bool saved);
    void filePathChanged(const QString &file_path);
    // An edit or an open step called `step` was refused or taken back: the level's text as
    // saved would have passed the size bound. The level is as it was before it.
    void tooLarge(const QString &step);
    // The history was cleared by replace().
    void historyReset();
    // open() or open_text() made the level of `path` (empty for a level without a file) the
    // document's. `bytes` are what the file held as read, `report` what the reader skipped.
    void loaded(const QString &path, const QByteArray &bytes, const ReadReport &report);
    // reload() read the document's file again, like loaded().
    void reloaded(const QString &path, const QByteArray &bytes, const ReadReport &report);
    // save() wrote `bytes` to `path`, the document's file now.
    void saved(const QString &path, const QByteArray &bytes);
    // Undo or redo availability or their step names changed.
    void historyChanged();
    // Undo or redo is about to move through the history: whatever works on the level in
    // several steps (a press of the pointer) stops first.
    void aboutToStep();

private:
    class SwapStep;
    friend class SwapStep;

    struct OpenStep {
        QString name;
        Level before;
    };

    // Exchanges the level (and, when the step carries one, the file path) with a step's.
    void _exchange(Level &other, std::optional<QString> &other_path);
    void _notify_all(GridSize old_size);
    void _set_path(const QString &path);
    void _update_saved();
    // The level of level text, with what the reader skipped in *report, or nothing when it
    // would pass the size bound.
    static std::optional<Level> _decode(const QString &text, ReadReport *report);
    void _take(Level level, const QString &file_path, bool saved, const ReadReport &report);

    Level _level;
    ReadReport _read_report;
    QString _file_path;
    QUndoStack *_stack;
    std::optional<OpenStep> _open;
    bool _saved = true;
};

} // namespace level_widget
