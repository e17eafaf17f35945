/*
 * Drives the active board tool from the keyboard, with the view's cell cursor standing in for the
 * pointer. key() picks a handler, and the handlers share one optional anchor cell: _set_anchor()
 * starts a span there, _move() stretches it and _finish() ends it. The tool or the pointer may
 * have changed things between two keys, so the anchor is checked with _anchored() before it is
 * used.
 */
#include "app/cursor_keys.h"

#include "app/board_tool.h"
#include "app/select_tool.h"
#include "app/tool.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "view/level_view.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace editor {

namespace lw = level_widget;
using Kind = BoardTool::Kind;

namespace {

// Keys that Ctrl, Alt or Meta make another command's.
bool plain_or_shift(const QKeyEvent *event) {
    return !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

// Shift+Delete gets past plain_or_shift() in key() but is turned down here, since no modifier at
// all may be held.
bool CursorKeys::wants(const QKeyEvent *event) const {
    return event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
           _host.selection().isEmpty() && _view->cursor_shown();
}

bool CursorKeys::key(QKeyEvent *event) {
    if (!plain_or_shift(event))
        return false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left: _move(QPoint(-1, 0), shift); return true;
    case Qt::Key_Right: _move(QPoint(1, 0), shift); return true;
    case Qt::Key_Up: _move(QPoint(0, -1), shift); return true;
    case Qt::Key_Down: _move(QPoint(0, 1), shift); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: _enter(shift); return true;
    case Qt::Key_Menu: _context(); return true;
    case Qt::Key_F10:
        if (!shift)
            return false;
        _context();
        return true;
    case Qt::Key_Delete: {
        if (!wants(event))
            return false;
        const QRect cell(_view->cursor_cell(), QSize(1, 1));
        _host.document().edit(QCoreApplication::translate("editor::SelectionCommands", "Delete"),
                              [&](lw::Level &level) { lw::clear_cells(level, cell); });
        return true;
    }
    default: return false;
    }
}

bool CursorKeys::_spans() const {
    return _host.kind() == Kind::RECTANGLE ||
           (_host.kind() == Kind::SELECT && !_host.select_tool().busy());
}

// A rectangle's anchor counts only while its tool is still busy with the press made in
// _set_anchor(). For a selection no press is made, so there the anchor holds as long as the select
// tool is idle.
bool CursorKeys::_anchored() const {
    if (!_anchor || !_spans())
        return false;
    // A press of the pointer may have ended the rectangle meanwhile.
    return _host.kind() == Kind::SELECT || _host.active().busy();
}

void CursorKeys::_set_anchor() {
    const QPoint at = _view->cursor_cell();
    _anchor = at;
    if (_host.kind() == Kind::RECTANGLE)
        _host.with_overlay([&] { _host.active().press(at, Qt::LeftButton); });
    else
        _host.set_selection(QRect(at, QSize(1, 1)));
}

void CursorKeys::_move(const QPoint &by, bool extend) {
    // The first arrow shows the cursor where it is.
    if (!_view->cursor_shown()) {
        _view->set_cursor_cell(_view->cursor_cell());
        return;
    }
    // A stale anchor goes first, so that Shift then starts a new span. The new anchor is set
    // before the cursor moves: Shift+Right at (2, 3) anchors (2, 3) and selects from there to (3,
    // 3). Shift matters only for starting; once an anchor stands, plain arrows stretch the span
    // too.
    if (!_anchored())
        _anchor.reset();
    if (extend && !_anchor && _spans())
        _set_anchor();
    _view->set_cursor_cell(_view->cursor_cell() + by);
    const QPoint at = _view->cursor_cell();
    if (!_anchor) {
        // A pasted block floats under the cursor as it does under the pointer.
        _host.with_overlay([&] { _host.active().hover(at); });
    } else if (_host.kind() == Kind::RECTANGLE) {
        _host.with_overlay([&] { _host.active().drag(at); });
    } else {
        _host.set_selection(lw::cells_between(*_anchor, at));
    }
}

void CursorKeys::_enter(bool shift) {
    if (!_view->cursor_shown())
        _view->set_cursor_cell(_view->cursor_cell());
    // With an anchor, Enter ends the span whether Shift is held or not, and must not go on to the
    // click below.
    if (_anchored()) {
        _finish();
        return;
    }
    _anchor.reset();
    if (shift && _spans()) {
        _set_anchor();
        return;
    }
    // A click on the cursor's cell: one press and its release.
    const QPoint at = _view->cursor_cell();
    _host.with_overlay([&] { _host.active().press(at, Qt::LeftButton); });
    _host.with_overlay([&] { _host.active().release(); });
}

void CursorKeys::_finish() {
    // The anchor is cleared before the release, so whatever the release sets off finds none. A
    // selection needs no more than this, as _move() has already set it.
    const std::optional<QPoint> anchor = std::exchange(_anchor, std::nullopt);
    if (anchor && _host.kind() == Kind::RECTANGLE)
        _host.with_overlay([&] { _host.active().release(); });
}

void CursorKeys::_context() {
    if (!_view->cursor_shown())
        _view->set_cursor_cell(_view->cursor_cell());
    const QPoint at = _view->cursor_cell();
    // The context menu opens only where the cell has no settings to open.
    if (!_host.open_cell_settings(at))
        _host.show_context_menu(at);
}

} // namespace editor
