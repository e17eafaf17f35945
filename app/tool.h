// An editing tool of the board: what presses, drags and releases on the board cells do, and
// what it draws over the board while it works. One tool is active at a time; the board tool
// hosts it and gives it the document, the current item and the selection.
#pragma once

#include <QPoint>
#include <QRegion>
#include <QString>

class QPainter;

namespace editor {

class BoardTool;

class Tool {
public:
    explicit Tool(BoardTool &host) : _host(host) {}
    virtual ~Tool() = default;
    Tool(const Tool &) = delete;
    Tool &operator=(const Tool &) = delete;

    // The tool's name as the tool bar, the menu and the status bar show it.
    virtual QString name() const = 0;

    // A press on a board cell with a button, the pointer moved onto another cell during the
    // press (clamped to the board), the press ended.
    virtual void press(const QPoint &cell, Qt::MouseButton button) = 0;
    virtual void drag(const QPoint &) {}
    virtual void release() {}
    // The pointer is over a board cell without a press; (-1, -1) when it left the board.
    virtual void hover(const QPoint &) {}
    // Escape: stops what is under way and gives true, or gives false when nothing was.
    virtual bool cancel() { return false; }
    // Whether a press, drag or floating block is under way, which a right-click then cancels.
    virtual bool busy() const { return false; }
    // Another tool takes over: nothing stays under way.
    virtual void deactivate() { cancel(); }

    // Draws over the board; `cs` is the cell size.
    virtual void paint_overlay(QPainter &, int) const {}
    // The board cells that paint_overlay draws on now.
    virtual QRegion overlay_cells() const { return QRegion(); }

protected:
    BoardTool &_host;
};

} // namespace editor
