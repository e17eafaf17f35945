// The Select tool: dragging a rectangle selects its cells, dragging inside the selection moves
// them, and a pasted block floats under the pointer until a click puts it down.
#pragma once

#include "app/tool.h"
#include "model/cell_block.h"

#include <QCoreApplication>

namespace editor {

class SelectTool : public Tool {
    Q_DECLARE_TR_FUNCTIONS(editor::SelectTool)

public:
    using Tool::Tool;
    QString name() const override { return tr("Select"); }

    // A press outside the selection clears it and starts a rubber band, which becomes the
    // selection once the pointer has moved onto another cell; a plain click only clears. A
    // press inside the selection picks its cells up; the release puts them down where the
    // pointer took them ("Move"), leaving empty cells behind. While a block floats, a left
    // press puts it down ("Paste") and a right one drops it.
    void press(const QPoint &cell, Qt::MouseButton button) override;
    void drag(const QPoint &cell) override;
    void release() override;
    void hover(const QPoint &cell) override;
    // Stops a rubber band, a move or a floating block; otherwise clears the selection.
    bool cancel() override;
    bool busy() const override { return _state != State::IDLE; }
    void paint_overlay(QPainter &painter, int cs) const override;
    QRegion overlay_cells() const override;

    // Lets a block float with its top left cell at `at`, following the pointer.
    void start_floating(level_widget::CellBlock block, const QPoint &at);
    bool floating() const { return _state == State::FLOATING; }
    // Where the floating or moving block's top left cell is now.
    QPoint block_at() const { return _at; }

private:
    enum class State { IDLE, BANDING, MOVING, FLOATING };

    QRect _band() const { return level_widget::cells_between(_anchor, _corner); }
    QRect _block_rect() const;

    State _state = State::IDLE;
    QPoint _anchor, _corner; // the rubber band, or the press and the pointer of a move
    bool _moved = false;
    level_widget::CellBlock _block;
    QPoint _at;
};

} // namespace editor
