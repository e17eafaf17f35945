// The level being edited, as a document: the level value, the file it belongs to, and the
// history of its changes. Every change enters as one undo step; the level counts as saved when
// the history stands where it stood at the last save.
#pragma once

#include "model/level_state.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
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
    bool edit(const QString &step, const std::function<void(Level &)> &change,
              std::optional<QString> file_path = std::nullopt);

    // A stroke of the pointer: press, drag, release. The whole stroke is one "Paint" step.
    // `item` is the palette item at the time of each call. A press with a big spider where it
    // would not fit opens no stroke. During a stroke, a move paints nothing when the item at the
    // press or the current item is a spawner or a big spider: those are placed one per press.
    void begin_stroke(CellType item, int x, int y);
    void continue_stroke(CellType item, int x, int y);
    void end_stroke();
    bool stroke_open() const { return _stroke.has_value(); }
    // The item pressed with and the last cell of the open stroke; INVALID and (-1, -1) without.
    CellType stroke_item() const { return _stroke ? _stroke->press_item : CellType::INVALID; }
    QPoint stroke_cell() const {
        return _stroke ? QPoint(_stroke->last_x, _stroke->last_y) : QPoint(-1, -1);
    }

    // Undoes or redoes one step; an open stroke is ended first.
    void undo();
    void redo();

    // Replaces the whole level, as reading a file does: the history starts afresh. `saved`
    // says whether the new level counts as saved (false for a level that has no file yet).
    void replace(Level level, const QString &file_path, bool saved);
    // After the level was written to `file_path`: that is its file now and this is its saved state.
    void mark_saved(const QString &file_path);

Q_SIGNALS:
    // After every change of the level: an edit, each part of a stroke, undo, redo, replace.
    // `cells` holds the board cells (x, y in cells) that may look different; it is the whole
    // board unless only a few cells changed.
    void changed(const QRect &cells);
    // The board size changed (with a changed() for the whole board).
    void sizeChanged(GridSize size);
    void savedChanged(bool saved);
    void filePathChanged(const QString &file_path);
    // The history was cleared by replace().
    void historyReset();
    // Undo or redo availability or their step names changed.
    void historyChanged();

private:
    class SwapStep;
    friend class SwapStep;

    struct Stroke {
        Level before;
        CellType press_item;
        int last_x, last_y;
    };

    QRect board_rect() const;
    // Exchanges the level (and, when the step carries one, the file path) with a step's.
    void exchange(Level &other, std::optional<QString> &other_path);
    void notify_all(GridSize old_size);
    void emit_cells_changed(const QRect &cells, const ItemCounts &counts_before,
                            const std::array<int, TABLE_SIZE> &limits_before);
    void set_path(const QString &path);
    void update_saved();

    Level _level;
    QString _file_path;
    QUndoStack *_stack;
    std::optional<Stroke> _stroke;
    bool _saved = true;
};

} // namespace level_widget
