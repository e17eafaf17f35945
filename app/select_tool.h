// The Select tool: dragging a rectangle selects its cells, dragging inside the selection moves
// them, and a pasted block floats under the pointer until a click puts it down. Moves and pastes
// take the layers the tool host is set to.
#pragma once

#include "app/tool.h"
#include "model/cell_block.h"
#include "model/turns.h"
#include "view/board_painter.h"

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
    // The block as it would lie on the board once put down, labels included, slightly
    // transparent.
    void paint_overlay(QPainter &painter, int cs) const override;
    QRegion overlay_cells() const override;

    // Lets a block float with its top left cell at `at`, following the pointer.
    void start_floating(level_widget::CellBlock block, const QPoint &at);
    bool floating() const { return _state == State::FLOATING; }
    // Whether cells are lifted off the board: a floating paste or the cells of a move.
    bool holds_block() const { return _state == State::FLOATING || _state == State::MOVING; }
    // Mirrors or turns the lifted cells where they float; its top left cell stays put.
    void turn(level_widget::Turn turn);
    // Where the floating or moving block's top left cell is now.
    QPoint block_at() const { return _at; }

private:
    enum class State { IDLE, BANDING, MOVING, FLOATING };

    QRect _band() const { return level_widget::cells_between(_anchor, _corner); }
    QRect _block_rect() const;
    // Where the placement rules refused cells of one layer put down or took content away, the
    // status bar says so.
    void _note_rules(const QString &step, const level_widget::EditCount &count, bool done);
    // Changes the state, telling the host when cells were lifted or put down.
    void _set_state(State state);

    State _state = State::IDLE;
    QPoint _anchor, _corner; // the rubber band, or the press and the pointer of a move
    bool _moved = false;
    level_widget::CellBlock _block;
    bool _turned = false;
    // The layers the cells of a move were lifted with.
    level_widget::Layers _move_layers = level_widget::Layers::BOTH;
    QPoint _at;
    mutable level_widget::BoardPainter _painter;
};

} // namespace editor
