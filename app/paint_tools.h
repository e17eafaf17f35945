// The tools that apply the current item: Paint (press, drag, release, as a stroke), Rectangle,
// Fill; and Pick, which takes the item under the pointer as the current one.
#pragma once

#include "app/tool.h"
#include "model/cell_types.h"

#include <QCoreApplication>

namespace editor {

class PaintTool : public Tool {
    Q_DECLARE_TR_FUNCTIONS(editor::PaintTool)

public:
    using Tool::Tool;
    QString name() const override { return tr("Paint"); }
    // A press places the current item and opens one "Paint" step, which each drag adds the line
    // to and the release commits. A big spider where it would not fit opens none. Spawners and
    // big spiders are placed one per press: a drag paints nothing while the item at the press or
    // the current item is one.
    void press(const QPoint &cell, Qt::MouseButton button) override;
    void drag(const QPoint &cell) override;
    void release() override;
    // Escape takes the stroke back.
    bool cancel() override;
    bool busy() const override { return _press_item != cell_types::CellType::INVALID; }

    // The item pressed with and the last cell of the stroke under way; INVALID and (-1, -1)
    // without one.
    cell_types::CellType stroke_item() const { return _press_item; }
    QPoint stroke_cell() const { return _last; }

private:
    void _reset();

    cell_types::CellType _press_item = cell_types::CellType::INVALID;
    QPoint _last{-1, -1};
};

// Press, drag, release: the rectangle of cells is filled with the current item as one step,
// under the placement rules of each cell, or only its border where the tool bar's choice is on
// or Shift is held at the press. A rubber band shows it while dragging; the status bar then says
// what changed.
class RectangleTool : public Tool {
    Q_DECLARE_TR_FUNCTIONS(editor::RectangleTool)

public:
    using Tool::Tool;
    QString name() const override { return tr("Rectangle"); }
    void press(const QPoint &cell, Qt::MouseButton button) override;
    void drag(const QPoint &cell) override;
    void release() override;
    bool cancel() override;
    bool busy() const override { return _active; }
    void paint_overlay(QPainter &painter, int cs) const override;
    QRegion overlay_cells() const override;
    // The tool bar's choice: every rectangle paints only its border.
    void set_border_only(bool on);
    bool border_only() const { return _border_choice; }

private:
    QRect _band() const;

    bool _active = false;
    bool _border_choice = false;
    bool _border_only = false; // of the rectangle under way
    QPoint _anchor, _corner;
};

// A click fills the connected area of cells that show the same as the clicked one in both
// layers; with Shift, those that are the same in the layer the item goes on. The status bar
// then says what changed and what the placement rules refused.
class FillTool : public Tool {
    Q_DECLARE_TR_FUNCTIONS(editor::FillTool)

public:
    using Tool::Tool;
    QString name() const override { return tr("Fill"); }
    void press(const QPoint &cell, Qt::MouseButton button) override;
};

class PickTool : public Tool {
    Q_DECLARE_TR_FUNCTIONS(editor::PickTool)

public:
    using Tool::Tool;
    QString name() const override { return tr("Pick"); }
    void press(const QPoint &cell, Qt::MouseButton button) override;
};

} // namespace editor
