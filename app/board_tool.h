// Turns what the user does on the level view into edits of the document. It hosts the editing
// tools (one active at a time) and keeps the selection, which the selection commands
// (selection_commands.h) work on. A right-click on an exit or a spawner opens its dialog, and
// Alt with a click picks the item under the pointer whatever the tool.
#pragma once

#include "model/cell_block.h"
#include "model/cell_types.h"

#include <QObject>
#include <QRect>
#include <QRegion>

#include <array>
#include <functional>
#include <memory>

class QKeyEvent;
class QMenu;
class QWidget;

namespace level_widget {
class Brush;
class CellImages;
class LevelDocument;
class LevelWidget;
} // namespace level_widget

namespace dialogs {
struct Prompts;
}

namespace editor {

class CursorKeys;
class Tool;
class PaintTool;
class SelectTool;

class BoardTool : public QObject {
    Q_OBJECT

public:
    enum class Kind { PAINT, RECTANGLE, FILL, SELECT, PICK };
    static constexpr int KIND_COUNT = 5;

    // Dialogs open over `dialog_parent`, through `prompts`; the tool belongs to the view.
    BoardTool(level_widget::LevelWidget *view, level_widget::LevelDocument *document,
              const dialogs::Prompts &prompts, QWidget *dialog_parent);
    ~BoardTool() override;

    Kind kind() const { return _kind; }
    // Stops whatever the active tool has under way and makes `kind` the active tool.
    void set_kind(Kind kind);
    Tool &tool(Kind kind) const;
    Tool &active() const { return tool(_kind); }
    PaintTool &paint_tool() const;
    SelectTool &select_tool() const;

    // The current item, which the tools paint with and the palette, the view's hover outline
    // and the status line follow. Named "brush".
    level_widget::Brush *brush() const { return _brush; }

    // For the tools.
    level_widget::LevelDocument &document() const { return *_document; }
    // The tools edit `document` from now on: what the active tool had under way stops and the
    // selection goes, as they belonged to the level before.
    void set_document(level_widget::LevelDocument *document);
    cell_types::CellType item() const;
    // Whether `item` may be placed at `cell`: a big spider not in the last column or row.
    bool fits(cell_types::CellType item, const QPoint &cell) const;
    // The content of the cell, or its ground when it has no content, becomes the current item.
    void pick(const QPoint &cell);
    // The modifier keys held at the press under way (or the last one).
    Qt::KeyboardModifiers press_modifiers() const { return _press_modifiers; }
    // A short message for the status bar, through note().
    void show_note(const QString &text) { Q_EMIT note(text); }
    QRect board_rect() const;
    // The cell images the view draws with, for what the tools draw over it.
    const level_widget::CellImages &images() const;
    // The board cell under the pointer, or the keyboard's cursor when that moved last; (-1, -1)
    // for neither.
    QPoint hover_cell() const;
    // Runs `step` and repaints what it changed of the active tool's overlay.
    void with_overlay(const std::function<void()> &step);

    // The selected cells, always on the board; empty when nothing is selected.
    QRect selection() const { return _selection; }
    void set_selection(const QRect &cells);

    // Escape: stops what the active tool has under way, or else clears the selection.
    void cancel();

    // Opens the settings of the exit or the spawner at `cell`, as a right-click there does (or
    // cancels what is under way, as that does); false when the cell holds neither.
    bool open_cell_settings(const QPoint &cell);
    // What the board's context menu offers, put in by whoever has the commands; the menu opens
    // on `cell`, from the keyboard, and is named "board_menu".
    void set_context_menu(std::function<void(QMenu &)> fill) { _fill_context = std::move(fill); }
    void show_context_menu(const QPoint &cell);
    // The layers that copy, cut, delete, move and paste take; both to begin with.
    level_widget::Layers layers() const { return _layers; }
    void set_layers(level_widget::Layers layers);

Q_SIGNALS:
    void kindChanged(Kind kind);
    void selectionChanged();
    void layersChanged(level_widget::Layers layers);
    // The Select tool lifted cells off the board (a paste floats, a move began) or has none
    // lifted any more.
    void liftedChanged();
    // A short message for the status bar: why an item was refused, what a fill changed.
    void note(const QString &text);

private:
    void _edit_exit_limit(int x, int y);
    void _edit_spawner_patterns();
    void _pressed(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The letter keys choose items, Tab and Space step through the palette, Escape cancels.
    void _key_pressed(QKeyEvent *event);
    // A right-click on an exit or a spawner: cancels what is under way, else opens `dialog`.
    template <typename Dialog> void right_click(Dialog dialog);
    void _paint_overlay(QPainter &painter, int cs) const;
    void _level_reset();
    // Undo or redo is coming: a press under way stops first, as Escape stops it, and the rest
    // of it goes to no tool, so that the level is the one the history step gives.
    void _stop_press();
    void _follow_document();

    level_widget::LevelWidget *_view;
    level_widget::LevelDocument *_document;
    const dialogs::Prompts &_prompts;
    QWidget *_dialog_parent;
    level_widget::Brush *_brush;
    std::array<std::unique_ptr<Tool>, KIND_COUNT> _tools;
    Kind _kind = Kind::PAINT;
    QRect _selection;
    level_widget::Layers _layers = level_widget::Layers::BOTH;
    // Between a press on the board and its release.
    bool _pressing = false;
    // An Alt press or a right-click that opened settings: its drag and release go to no tool.
    bool _press_taken = false;
    Qt::KeyboardModifiers _press_modifiers;
    std::unique_ptr<CursorKeys> _cursor_keys;
    std::function<void(QMenu &)> _fill_context;
};

} // namespace editor
