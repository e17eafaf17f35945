// The level view: draws the board and its labels, and reports what the user does with the
// pointer and the keys (the palette itself is PaletteWidget; what the keys do, the editing
// tools' host decides). In
// preview mode it draws two grids of its own, without input: what it shows and how is a
// ShownBoard, the document's level or a PreviewBoard, and BoardPainter paints it.
#pragma once

#include "model/level_state.h"
#include "view/board_painter.h"
#include "view/brush.h"
#include "view/cell_images.h"
#include "view/shown_board.h"

#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace level_widget {

class LevelDocument;
class Zoom;

class LevelWidget : public QWidget {
    Q_OBJECT

public:
    // A view of the document's level, with the palette and input, at the stored cell size
    // (one that no board can be drawn at gives the default). Both kinds of view draw the cells
    // with `images`, which outlive the view.
    explicit LevelWidget(LevelDocument *document, QWidget *parent = nullptr,
                         int stored_cell_size = cell_types::DEFAULT_CELL_SIZE,
                         const CellImages &images = default_cell_images());
    // A preview of grids handed over by set_preview_grids, drawn on a board of the given size.
    explicit LevelWidget(GridSize board, QWidget *parent = nullptr,
                         const CellImages &images = default_cell_images());

    // The cell images the view draws with.
    const CellImages &images() const { return _images; }

    LevelDocument *document() const { return _document; }
    // Editor mode: shows `document` from now on (at the same zoom), with its board size; the
    // whole view is drawn again. Nothing in preview mode.
    void set_document(LevelDocument *document);
    // Editor mode: the zoom the board is drawn at; it starts at the stored cell size. Null in
    // preview mode.
    Zoom *zoom() const { return _zoom; }
    int cell_size() const;
    int _grid_w() const;
    int _grid_h() const;
    // Preview mode: the grids handed over by set_preview_grids; editor mode: the document's.
    const Grid *_get_grid() const;
    const Grid *_get_overlay() const;
    void set_preview_grids(Grid grid, Grid overlay);
    // Fixes the widget's size from the board size and the cell size.
    void _update_size();

    // The brush whose item the hover outline follows (two cells square for a big spider); none:
    // a one-cell outline.
    void set_brush(const Brush *brush);
    // Whether a click places the brush's item (the painting tools): then the hover outline takes
    // a refused look over a cell where the placement rules refuse the item. Off at first.
    void set_hover_places(bool on);
    // Whether the hover outline has the refused look now.
    bool hover_refused() const;
    bool cross_hairs() const { return _cross_hairs; }
    void set_cross_hairs(bool on);
    // Whether each coloured item carries the letter of its colour (off at first).
    bool colour_letters() const { return _board.colour_letters(); }
    void set_colour_letters(bool on);

Q_SIGNALS:
    // A press on board cell (x, y), with the button and the modifier keys held.
    void cellPressed(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // During a press, the pointer moved onto another cell; positions off the board are clamped.
    void cellDragged(int x, int y);
    // The press ended.
    void cellReleased();
    // The board cell under the pointer changed; (-1, -1) when the pointer left the board.
    void hoverChanged(int x, int y);
    // A key pressed while the view has the focus, Tab included. A receiver that uses the key
    // accepts the event; one that nobody accepts goes on to the parent.
    void keyPressed(QKeyEvent *event);
    // A key that a window shortcut would take, offered to the view first: a receiver that
    // accepts it gets it as keyPressed instead.
    void keyOffered(QKeyEvent *event);
    // The keyboard's cell cursor moved to board cell (x, y), or was shown there.
    void cursorMoved(int x, int y);
    // focus_cell() changed.
    void focusCellChanged(QPoint cell);
    // Editor mode: set_document() gave the view another document.
    void documentChanged();
    // Ctrl and the wheel: positive steps to zoom in, negative to zoom out, with the pointer at
    // `at` in view pixels.
    void zoomRequested(int steps, QPointF at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

public:
    // Draws the whole view with the given painter, as a paint event does, without clipping.
    void paint(QPainter &painter);
    // Draws what lies in the region, clipped to it; its pixels there are those of paint().
    void paint_region(QPainter &painter, const QRegion &region);
    // Outlines a set of board cells (x, y in cells), as the problems panel asks when a problem
    // is chosen; an empty set takes the outline away.
    void set_highlight(const std::vector<QPoint> &cells);
    const std::vector<QPoint> &highlight() const { return _highlight; }

    // The part of the view that differs from what was last recorded: the cells whose content,
    // ground or label changed, together with everything those cells cover (a label reaching
    // into the next cell, the 2 × 2 square of a big spider), the hover outline when it moved or
    // changed with the brush's item; the whole view after a change of size, board size or
    // cross-hairs. Records the present state.
    QRegion changed_region();
    // Asks for a repaint of changed_region().
    void refresh();

    // Draws over the board after everything else, in whole paints and partial ones alike (the
    // editing tools' rubber band, selection and floating cells); `cs` is the cell size. Whoever
    // sets it asks for repaints of what it draws with update_cells.
    using OverlayPainter = std::function<void(QPainter &painter, int cs)>;
    void set_overlay_painter(OverlayPainter paint) { _overlay = std::move(paint); }
    // Repaints the board cells of `cells` and a little around them, for an overlay outline.
    void update_cells(const QRect &cells);

    // The board cell that a click would paint, outlined while the pointer is over the board;
    // (-1, -1) when there is none.
    QPoint hover_cell() const { return _hover; }
    // The cell that assistive technology is told has the focus: the one last under the pointer,
    // last pressed or last reached by the keyboard's cursor; (-1, -1) before there was one.
    QPoint focus_cell() const { return _focus_cell; }

    // The keyboard's cell cursor: always a board cell, shown (in the hover outline's shape, in
    // colours of its own) while the view has the focus once the keyboard moved it or brought the
    // focus here.
    QPoint cursor_cell() const { return _on_board(_cursor); }
    bool cursor_shown() const { return _cursor_on && hasFocus(); }
    // Moves the cursor to the cell, kept on the board, and shows it.
    void set_cursor_cell(const QPoint &cell);
    // The cell that the pointer or the cursor moved onto last, which the status bar names;
    // (-1, -1) when that was the pointer and it left the board.
    QPoint pointed_cell() const;

private:
    // The board cell under a view position, clamped to the board.
    std::pair<int, int> _cell_at(const QPoint &pos) const;
    void _set_hover(const QPoint &pos);
    void _set_focus_cell(const QPoint &cell);

    // The outline of the cell that a click would paint, in view pixels; empty for none.
    QRect _hover_rect() const { return _outline_rect(_hover, hover_refused()); }
    // The cursor's outline while it is shown, else empty.
    QRect _cursor_rect() const {
        return cursor_shown() ? _outline_rect(cursor_cell(), false) : QRect();
    }
    // The cell, or the nearest board cell (a smaller board may have come meanwhile).
    QPoint _on_board(const QPoint &cell) const;
    // The outline of what the brush would cover from `cell`; empty off the board. A refused
    // big spider's is its one cell's.
    QRect _outline_rect(const QPoint &cell, bool refused) const;
    void _paint(QPainter &painter, const QRegion *region);

    // Preview mode (true) or editor mode (false).
    const bool _preview;
    const CellImages &_images;
    LevelDocument *_document = nullptr;
    Zoom *_zoom = nullptr;
    std::unique_ptr<ShownBoard> _shown;
    // The pixel rows below the board that the view takes in: the editor's last grid line.
    int _below_board = 0;
    const Brush *_brush = nullptr;
    bool _hover_places = false;
    bool _cross_hairs = false;
    // The cell of the press under way, if any.
    std::optional<std::pair<int, int>> _pressed_cell;
    std::optional<Grid> _prev_grid;
    std::optional<Grid> _prev_overlay_grid;
    BoardPainter _board;
    QPoint _hover{-1, -1};
    QPoint _cursor{0, 0};
    bool _cursor_on = false;
    bool _cursor_moved_last = false;
    QPoint _focus_cell{-1, -1};
    std::vector<QPoint> _highlight;
    OverlayPainter _overlay;
    int _wheel_eighths = 0; // wheel turns below one notch, kept for the next

    // What changed_region() last recorded.
    struct Recorded {
        bool valid = false;
        int cs = 0, w = 0, h = 0, draw_w = 0, draw_h = 0;
        bool cross_hairs = false;
        QRect hover, cursor;
        bool hover_refused = false;
        std::vector<CellLook> cells;
    } _recorded;
    // What the view shows now, as changed_region() records it.
    Recorded _present();
};

// The cell size to use for a stored one: the stored size, or the default when the stored one
// cannot make a view that paints (zero, negative, or so large that the widest board would be
// more than 16384 pixels wide).
int usable_cell_size(int stored);

} // namespace level_widget
