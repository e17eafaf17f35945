// The level view: draws the board, its labels and the palette, and reports what the user does
// with the pointer and the keys. In preview mode it draws two grids of its own, without palette
// or input.
#pragma once

#include "model/level_state.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace level_widget {

class LevelDocument;

class LevelWidget : public QWidget {
    Q_OBJECT

public:
    // A view of the document's level, with the palette and input.
    explicit LevelWidget(LevelDocument *document, QWidget *parent = nullptr);
    // A preview of grids handed over by set_preview_grids, drawn on a board of the given size.
    explicit LevelWidget(GridSize board, QWidget *parent = nullptr);

    LevelDocument *document() const { return _document; }
    int cell_size() const;
    int _grid_w() const;
    int _grid_h() const;
    // Preview mode: the grids handed over by set_preview_grids; editor mode: the document's.
    const Grid *_get_grid() const;
    const Grid *_get_overlay() const;
    void set_preview_grids(Grid grid, Grid overlay);
    // Fixes the widget's size from the board size and the cell size.
    void _update_size();

    // The palette item that presses paint with; chosen on the palette or with the keys.
    CellType current_item() const { return _current_item; }
    void set_current_item(CellType item);
    bool cross_hairs() const { return _cross_hairs; }
    void set_cross_hairs(bool on);

    const bool _preview;

Q_SIGNALS:
    // A press on board cell (x, y), with any button but a right-click on an exit or a spawner.
    void cellPressed(int x, int y);
    // During a press, the pointer moved onto another cell; positions off the board are clamped.
    void cellDragged(int x, int y);
    // The press ended.
    void cellReleased();
    void exitRightClicked(int x, int y);
    void spawnerRightClicked(int x, int y);
    void currentItemChanged(cell_types::CellType item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

public:
    // Draws the whole view with the given painter, as a paint event does.
    void paint(QPainter &painter);
    void _paint_key_area(QPainter &painter, int cs, int w, int h);

private:
    LevelWidget(LevelDocument *document, bool preview, GridSize board, QWidget *parent);
    // The board cell under a view position, clamped to the board.
    std::pair<int, int> _cell_at(const QPoint &pos) const;

    LevelDocument *const _document = nullptr;
    const GridSize _preview_board = GridSize::MID;
    CellType _current_item = CellType::SPAWNER_UP;
    bool _cross_hairs = true;
    // The cell of the press under way, if any.
    std::optional<std::pair<int, int>> _pressed_cell;
    std::optional<Grid> _prev_grid;
    std::optional<Grid> _prev_overlay_grid;
};

// The cell size to use for a stored one: the stored size, or the default when the stored one
// cannot make a view that paints (zero, negative, or so large that the widest board would be
// more than 16384 pixels wide).
int usable_cell_size(int stored);

} // namespace level_widget
