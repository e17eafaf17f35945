/*
 * Turns presses, drags and releases on board cells into edits of the host's document. A paint
 * stroke keeps one step open on the document from press to release and edits the level as it goes,
 * while a rectangle only moves its own corner until the release makes the whole edit at once.
 * Filling is done within the press, and picking just hands the cell to the host. The tools read
 * the current item from the host when they need it, so it may change between a press and its
 * release.
 */
#include "app/paint_tools.h"

#include "app/board_tool.h"
#include "app/edit_notes.h"
#include "model/area_edits.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "model/placement.h"
#include "model/placement_rules.h"
#include "view/overlay_marks.h"

namespace editor {

using cell_types::CellType;
namespace lw = level_widget;

namespace {

// Says why the item cannot go on the cell, where a rule refuses it; gives whether one does.
bool note_refusal(BoardTool &host, CellType item, const QPoint &cell) {
    const lw::PlacementRule rule = lw::refusal(host.document().level(), item, cell.x(), cell.y());
    if (rule == lw::PlacementRule::NONE)
        return false;
    host.show_note(lw::rule_text(rule) + QLatin1Char('.'));
    return true;
}

} // namespace

void PaintTool::press(const QPoint &cell, Qt::MouseButton) {
    lw::LevelDocument &document = _host.document();
    const CellType item = _host.item();
    if (!_host.board_rect().contains(cell))
        return;
    // The note and the start of the stroke are separate: an item that a rule refuses here still
    // opens the step as long as it fits, so the stroke can go on to other cells.
    note_refusal(_host, item, cell);
    if (!_host.fits(item, cell))
        return;
    document.begin_step(tr("Paint"));
    // From here busy() is true, which lets drag() add to the step, release() commit it and
    // cancel() take it back.
    _press_item = item;
    _last = cell;
    document.apply([&](lw::Level &level) { lw::fill_with_item(level, item, cell.x(), cell.y()); });
}

void PaintTool::drag(const QPoint &cell) {
    lw::LevelDocument &document = _host.document();
    // An undo during the stroke has closed its step.
    if (!busy() || !document.step_open() || cell == _last || lw::placed_per_press(_press_item))
        return;
    // The line starts at the last cell seen, so a fast drag leaves no gaps. The last cell moves on
    // even when the current item is placed one per press, so a later line does not reach back over
    // that stretch.
    const QPoint from = _last;
    _last = cell;
    const CellType item = _host.item();
    if (lw::placed_per_press(item))
        return;
    note_refusal(_host, item, cell);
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
    // Fixed at the press: letting go of Shift, or changing the tool bar's choice, does not alter
    // the rectangle under way.
    _border_only = _border_choice || (_host.press_modifiers() & Qt::ShiftModifier);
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
    // Cleared before the edit, so that busy() and the overlay already count the rectangle as over
    // while the level changes.
    _active = false;
    const CellType item = _host.item();
    // Items placed one per press go on the pressed cell only, as a press of Paint puts them.
    if (lw::placed_per_press(item)) {
        // Here a refusal means no edit at all, and its note is the only report.
        if (!note_refusal(_host, item, _anchor))
            _host.document().edit(tr("Rectangle"), [&](lw::Level &level) {
                lw::fill_with_item(level, item, _anchor.x(), _anchor.y());
            });
        return;
    }
    const QRect cells = _band();
    lw::EditCount count;
    const bool done = _host.document().edit(tr("Rectangle"), [&](lw::Level &level) {
        count = lw::paint_rect(level, item, cells, _border_only);
    });
    EditNotes::show(_host, tr("Rectangle"), count, done);
}

void RectangleTool::set_border_only(bool on) { _border_choice = on; }

bool RectangleTool::cancel() {
    const bool was = _active;
    _active = false;
    return was;
}

void RectangleTool::paint_overlay(QPainter &painter, int cs) const {
    if (!_active)
        return;
    lw::draw_cells_outline(painter, _band(), cs, false);
    // A border shows its inside too, so that the band tells the two kinds apart.
    const QRect inside = _band().adjusted(1, 1, -1, -1);
    // A band of 5 by 4 cells has an inside of 3 by 2; one only two cells wide has none, and the
    // outer outline stands alone.
    if (_border_only && !inside.isEmpty())
        lw::draw_cells_outline(painter, inside, cs, true);
}

QRegion RectangleTool::overlay_cells() const { return _active ? QRegion(_band()) : QRegion(); }

void FillTool::press(const QPoint &cell, Qt::MouseButton) {
    const CellType item = _host.item();
    if (!_host.board_rect().contains(cell))
        return;
    const lw::FillBy by =
        (_host.press_modifiers() & Qt::ShiftModifier) ? lw::FillBy::LAYER : lw::FillBy::LOOK;
    lw::EditCount count;
    const bool done = _host.document().edit(
        tr("Fill"), [&](lw::Level &level) { count = lw::fill_area(level, item, cell, by); });
    EditNotes::show(_host, tr("Fill"), count, done);
}

void PickTool::press(const QPoint &cell, Qt::MouseButton) { _host.pick(cell); }

} // namespace editor
