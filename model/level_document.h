// The level being edited, as a document: the level value, the file it belongs to, and the
// history of its changes. Every change enters as one undo step; the level counts as saved when
// the history stands where it stood at the last save.
#pragma once

#include "model/level_state.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QUndoStack;

namespace level_widget {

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
    // Undo or redo availability or their step names changed.
    void historyChanged();

private:
    class SwapStep;
    friend class SwapStep;

    struct OpenStep {
        QString name;
        Level before;
    };

    // Exchanges the level (and, when the step carries one, the file path) with a step's.
    void exchange(Level &other, std::optional<QString> &other_path);
    void notify_all(GridSize old_size);
    void set_path(const QString &path);
    void update_saved();

    Level _level;
    QString _file_path;
    QUndoStack *_stack;
    std::optional<OpenStep> _open;
    bool _saved = true;
};

} // namespace level_widget
