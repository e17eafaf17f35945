// A preview's board: the grids last handed to its view (none at first) on a board of a fixed
// size, at the small cell size, each exit labelled with its place in scan order (the grids carry
// no limits). It also keeps input away from the view: watching the view's events, it takes the
// presses, moves and releases of the pointer and passes keys and the wheel on to the parent, so
// that a preview never changes anything.
#pragma once

#include "view/shown_board.h"

#include <QObject>

#include <optional>

namespace level_widget {

class PreviewBoard : public QObject, public ShownBoard {
public:
    // Shows the grids that `grid` and `overlay` hold, which belong to the view.
    PreviewBoard(GridSize board, const std::optional<Grid> &grid,
                 const std::optional<Grid> &overlay);

    int cell_size() const override { return cell_types::SMALL_CELL_SIZE; }
    int width() const override { return grid_width_of(_board); }
    int height() const override { return grid_height_of(_board); }
    const Grid *grid() const override { return _grid ? &*_grid : nullptr; }
    const Grid *overlay() const override { return _overlay ? &*_overlay : nullptr; }
    const std::array<int, TABLE_SIZE> *exit_limits() const override { return nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const GridSize _board;
    const std::optional<Grid> &_grid;
    const std::optional<Grid> &_overlay;
};

} // namespace level_widget
