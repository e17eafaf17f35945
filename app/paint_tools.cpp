#include "app/paint_tools.h"

#include "app/board_tool.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "model/placement.h"
#include "view/overlay_marks.h"

namespace editor {

using cell_types::CellType;
namespace lw = level_widget;

void PaintTool::press(const QPoint &cell, Qt::MouseButton) {
    lw::LevelDocument &document = _host.document();
    const CellType item = _host.item();
    if (!_host.fits(item, cell))
        return;
    document.begin_step(tr("Paint"));
    _press_item = item;
    _last = cell;
    document.apply([&](lw::Level &level) { lw::fill_with_item(level, item, cell.x(), cell.y()); });
}

void PaintTool::drag(const QPoint &cell) {
    lw::LevelDocument &document = _host.document();
    // An undo during the stroke has closed its step.
    if (!busy() || !document.step_open() || cell == _last || lw::placed_per_press(_press_item))
        return;
    const QPoint from = _last;
    _last = cell;
    const CellType item = _host.item();
    if (lw::placed_per_press(item))
        return;
    document.apply([&](lw::Level &level) {
        lw::fill_line(level, item, from.x(), from.y(), cell.x(), cell.y());
    });
}

void PaintTool::release() {
    if (busy())
        _host.document().commit_step();
    _reset();
}

bool PaintTool::cancel() {
    if (!busy())
        return false;
    _host.document().cancel_step();
    _reset();
    return true;
}

void PaintTool::_reset() {
    _press_item = CellType::INVALID;
    _last = QPoint(-1, -1);
}

void RectangleTool::press(const QPoint &cell, Qt::MouseButton) {
    _active = true;
    _anchor = _corner = cell;
}

void RectangleTool::drag(const QPoint &cell) {
    if (_active)
        _corner = cell;
}

QRect RectangleTool::_band() const { return lw::cells_between(_anchor, _corner); }

void RectangleTool::release() {
    if (!_active)
        return;
    _active = false;
    const CellType item = _host.item();
    // Items placed one per press go on the pressed cell only, as a press of Paint puts them.
    if (lw::placed_per_press(item)) {
        if (_host.fits(item, _anchor))
            _host.document().edit(tr("Rectangle"), [&](lw::Level &level) {
                lw::fill_with_item(level, item, _anchor.x(), _anchor.y());
            });
        return;
    }
    const QRect cells = _band();
    _host.document().edit(tr("Rectangle"),
                          [&](lw::Level &level) { lw::fill_rect(level, item, cells); });
}

bool RectangleTool::cancel() {
    const bool was = _active;
    _active = false;
    return was;
}

void RectangleTool::paint_overlay(QPainter &painter, int cs) const {
    if (_active)
        lw::draw_cells_outline(painter, _band(), cs, false);
}

QRegion RectangleTool::overlay_cells() const { return _active ? QRegion(_band()) : QRegion(); }

void FillTool::press(const QPoint &cell, Qt::MouseButton) {
    const CellType item = _host.item();
    if (!_host.fits(item, cell))
        return;
    _host.document().edit(tr("Fill"), [&](lw::Level &level) {
        if (lw::placed_per_press(item))
            lw::fill_with_item(level, item, cell.x(), cell.y());
        else
            lw::flood_fill(level, item, cell.x(), cell.y());
    });
}

void PickTool::press(const QPoint &cell, Qt::MouseButton) { _host.pick(cell); }

} // namespace editor
