#include "view/preview_board.h"

#include <QEvent>

namespace level_widget {

PreviewBoard::PreviewBoard(GridSize board, const std::optional<Grid> &grid,
                           const std::optional<Grid> &overlay)
    : _board(board), _grid(grid), _overlay(overlay) {}

bool PreviewBoard::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Taken here, and nothing done.
        return true;
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Not the view's: the parent may scroll or use the key.
        event->ignore();
        return true;
    default: return false;
    }
}

} // namespace level_widget
