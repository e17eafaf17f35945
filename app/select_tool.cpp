#include "app/select_tool.h"

#include "app/board_tool.h"
#include "model/level_document.h"
#include "view/overlay_marks.h"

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
        _state = State::IDLE;
        _host.document().edit(tr("Paste"),
                              [&](lw::Level &level) { lw::paste_block(level, block, at); });
        _host.set_selection(QRect(at, QSize(block.width, block.height)));
        return;
    }
    _anchor = _corner = cell;
    _moved = false;
    if (button == Qt::LeftButton && _host.selection().contains(cell)) {
        _state = State::MOVING;
        _block = lw::copy_block(_host.document().level(), _host.selection());
        _at = _host.selection().topLeft();
        return;
    }
    _host.set_selection(QRect());
    _state = State::BANDING;
}

void SelectTool::drag(const QPoint &cell) {
    if (_state != State::BANDING && _state != State::MOVING)
        return;
    _corner = cell;
    _moved = true;
    if (_state == State::MOVING)
        _at = _host.selection().topLeft() + (_corner - _anchor);
}

void SelectTool::release() {
    const State state = std::exchange(_state, State::IDLE);
    if (state == State::BANDING && _moved) {
        _host.set_selection(_band());
    } else if (state == State::MOVING && _at != _host.selection().topLeft()) {
        const QRect from = _host.selection();
        const lw::CellBlock block = std::move(_block);
        const QPoint to = _at;
        _host.document().edit(tr("Move"), [&](lw::Level &level) {
            lw::clear_cells(level, from);
            lw::paste_block(level, block, to);
        });
        _host.set_selection(QRect(to, from.size()));
    }
    _block = lw::CellBlock();
}

void SelectTool::hover(const QPoint &cell) {
    if (_state == State::FLOATING && cell.x() >= 0)
        _at = cell;
}

bool SelectTool::cancel() {
    if (_state != State::IDLE) {
        _state = State::IDLE;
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
    _state = State::FLOATING;
}

QRect SelectTool::_block_rect() const { return QRect(_at, QSize(_block.width, _block.height)); }

void SelectTool::paint_overlay(QPainter &painter, int cs) const {
    switch (_state) {
    case State::BANDING:
        if (_moved)
            lw::draw_cells_outline(painter, _band(), cs, false);
        break;
    case State::MOVING:
    case State::FLOATING:
        lw::draw_floating_block(painter, _block, _at, cs, _host.board_rect(), _host.images());
        break;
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
