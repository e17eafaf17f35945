// The board by keyboard alone: the arrow keys move the view's cell cursor, Enter does at the
// cursor what a click does there, Shift with the arrows or Enter spans a rectangle or a selection
// from an anchor, the Menu key or Shift+F10 opens what a right-click opens, and Delete empties
// the cursor's cell when nothing is selected.
#pragma once

#include <QPoint>

#include <optional>

class QKeyEvent;

namespace level_widget {
class LevelWidget;
}

namespace editor {

class BoardTool;

class CursorKeys {
public:
    CursorKeys(BoardTool &host, level_widget::LevelWidget *view) : _host(host), _view(view) {}

    // Uses the key if it is one of the cursor's, and gives whether it did.
    bool key(QKeyEvent *event);
    // Whether the view should take a key that is a window shortcut too (Delete on the cursor's
    // cell, where there is no selection for the Delete command).
    bool wants(const QKeyEvent *event) const;
    // Forgets the anchor (Escape, another tool, another level).
    void drop_anchor() { _anchor.reset(); }

private:
    // Whether Shift+arrows and Shift+Enter span from an anchor with the active tool.
    bool _spans() const;
    // Whether an anchor is set and the tool still spans from it.
    bool _anchored() const;
    void _move(const QPoint &by, bool extend);
    void _enter(bool shift);
    void _set_anchor();
    void _finish();
    void _context();

    BoardTool &_host;
    level_widget::LevelWidget *_view;
    std::optional<QPoint> _anchor;
};

} // namespace editor
