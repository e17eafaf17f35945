/*
 * Turns presses, pointer moves and releases into selections, moves and pastes by way of a small
 * state machine. While a move or paste is under way its cells live in a copied block; the document
 * stays untouched until the block is put down, in one edit. State changes go through one helper,
 * which tells the host when cells begin or cease to be held. The overlay previews the result by
 * applying the pending steps to a scratch copy of the level.
 */
#include "app/select_tool.h"

#include "app/board_tool.h"
#include "app/edit_notes.h"
#include "model/level_document.h"
#include "view/board_look.h"
#include "view/overlay_marks.h"

#include <QPainter>

#include <utility>

namespace editor {

namespace lw = level_widget;

void SelectTool::press(const QPoint &cell, Qt::MouseButton button) {
    if (_state == State::FLOATING) {
        if (button == Qt::RightButton) {
            cancel();
            return;
        }
        const lw::CellBlock block = std::move(_block);
        const QPoint at = _at;
        const lw::Layers layers = _host.layers();
        _set_state(State::IDLE);
        lw::EditCount count;
        const bool done = _host.document().edit(tr("Paste"), [&](lw::Level &level) {
            lw::paste_block(level, block, at, layers, &count);
        });
        _note_rules(tr("Paste"), count, done);
        _host.set_selection(QRect(at, QSize(block.width, block.height)));
        return;
    }
    _anchor = _corner = cell;
    _moved = false;
    if (button == Qt::LeftButton && _host.selection().contains(cell)) {
        // Fixed at the press, so that a layer switch in mid-drag cannot clear one set of layers
        // and put down another.
        _move_layers = _host.layers();
        _block = lw::copy_block(_host.document().level(), _host.selection(), _move_layers);
        _turned = false;
        _at = _host.selection().topLeft();
        _set_state(State::MOVING);
        return;
    }
    _host.set_selection(QRect());
    _set_state(State::BANDING);
}

void SelectTool::drag(const QPoint &cell) {
    if (_state != State::BANDING && _state != State::MOVING)
        return;
    _corner = cell;
    _moved = true;
    // Measured from the press, not step by step: a selection at (2, 3) pressed at (4, 4) with the
    // pointer now at (7, 4) puts the block at (5, 3).
    if (_state == State::MOVING)
        _at = _host.selection().topLeft() + (_corner - _anchor);
}

void SelectTool::release() {
    const State state = _state;
    _set_state(State::IDLE);
    if (state == State::BANDING && _moved) {
        _host.set_selection(_band());
    } else if (state == State::MOVING && (_at != _host.selection().topLeft() || _turned)) {
        // A block back at its starting cell and not turned skips this edit and so leaves no undo
        // step; a turned one is put down even in place.
        const QRect from = _host.selection();
        const lw::CellBlock block = std::move(_block);
        const QPoint to = _at;
        const lw::Layers layers = _move_layers;
        lw::EditCount count;
        const bool done = _host.document().edit(tr("Move"), [&](lw::Level &level) {
            // Cleared before the paste, since the two rectangles may overlap and clearing
            // afterwards would wipe cells just put down.
            lw::clear_cells(level, from, layers);
            lw::paste_block(level, block, to, layers, &count);
        });
        _note_rules(tr("Move"), count, done);
        _host.set_selection(QRect(to, QSize(block.width, block.height)));
    }
    _block = lw::CellBlock();
}

void SelectTool::hover(const QPoint &cell) {
    // A pointer that leaves the board gives (-1, -1); the block then waits at its last cell.
    if (_state == State::FLOATING && cell.x() >= 0)
        _at = cell;
}

bool SelectTool::cancel() {
    // Dropping the copy is enough to call off a move, as the board has not changed yet. The move's
    // selection survives this call; a second one clears it.
    if (_state != State::IDLE) {
        _set_state(State::IDLE);
        _block = lw::CellBlock();
        return true;
    }
    if (_host.selection().isEmpty())
        return false;
    _host.set_selection(QRect());
    return true;
}

void SelectTool::start_floating(lw::CellBlock block, const QPoint &at) {
    _block = std::move(block);
    _at = at;
    _set_state(State::FLOATING);
}

void SelectTool::turn(lw::Turn turn) {
    if (!holds_block())
        return;
    _block = lw::turn_block(_block, turn);
    _turned = true;
}

void SelectTool::_note_rules(const QString &step, const lw::EditCount &count, bool done) {
    if (count.refused > 0 || count.removed > 0)
        EditNotes::show(_host, step, count, done);
}

void SelectTool::_set_state(State state) {
    // Compared before and after the change: going from MOVING to IDLE emits the signal, from
    // BANDING to IDLE does not.
    const bool held = holds_block();
    _state = state;
    if (held != holds_block())
        Q_EMIT _host.liftedChanged();
}

QRect SelectTool::_block_rect() const { return QRect(_at, QSize(_block.width, _block.height)); }

void SelectTool::paint_overlay(QPainter &painter, int cs) const {
    switch (_state) {
    case State::BANDING:
        if (_moved)
            lw::draw_cells_outline(painter, _band(), cs, false);
        break;
    case State::MOVING:
    case State::FLOATING: {
        const QRect cells = _block_rect() & _host.board_rect();
        if (cells.isEmpty())
            break;
        // The board as it would be once the block is down, seen through the block's cells.
        lw::Level after = _host.document().level();
        if (_state == State::MOVING) {
            lw::clear_cells(after, _host.selection(), _move_layers);
            lw::paste_block(after, _block, _at, _move_layers);
        } else {
            lw::paste_block(after, _block, _at, _host.layers());
        }
        const QRegion region(lw::cell_pixels(cells, cs));
        painter.save();
        painter.setClipRegion(region, Qt::IntersectClip);
        painter.setOpacity(0.8);
        _painter.paint(painter, lw::board_cells(after, _host.images()), cs, _host.images(), false,
                       &region);
        // Restored before the outline, which is thus drawn without the clip and the reduced
        // opacity.
        painter.restore();
        lw::draw_cells_outline(painter, cells, cs, false);
        break;
    }
    case State::IDLE: break;
    }
}

QRegion SelectTool::overlay_cells() const {
    switch (_state) {
    case State::BANDING: return _moved ? QRegion(_band()) : QRegion();
    case State::MOVING:
    case State::FLOATING: return QRegion(_block_rect());
    case State::IDLE: break;
    }
    return QRegion();
}

} // namespace editor
