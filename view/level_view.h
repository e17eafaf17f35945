// The level view: draws the board, its labels and the palette, and turns mouse and keyboard
// input into edits. In preview mode it draws two grids of its own, without palette or input.
#pragma once

#include "model/level_state.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace level_widget {

class LevelWidget : public QWidget {
    Q_OBJECT

public:
    explicit LevelWidget(bool preview = false, QWidget *parent = nullptr);

    int cell_size() const;
    int _grid_w() const;
    int _grid_h() const;
    // Preview mode: the grids handed over by set_preview_grids; editor mode: the level state's.
    const Grid *_get_grid() const;
    const Grid *_get_overlay() const;
    void set_preview_grids(Grid grid, Grid overlay);
    // Fixes the widget's size from the board size and the cell size.
    void _update_size();

    bool _preview;
    CellType _drag_type = CellType::INVALID;
    bool _drag_on = false;
    int _last_x = -1;
    int _last_y = -1;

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
    // The board cell under a view position, clamped to the board.
    std::pair<int, int> _cell_at(const QPoint &pos) const;
    void _notify_modified();

    std::optional<Grid> _prev_grid;
    std::optional<Grid> _prev_overlay_grid;
};

// The cell size to use for a stored one: the stored size, or the default when the stored one
// cannot make a view that paints (zero, negative, or so large that the widest board would be
// more than 16384 pixels wide).
int usable_cell_size(int stored);

} // namespace level_widget
