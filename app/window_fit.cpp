#include "app/window_fit.h"

#include "model/level_document.h"
#include "prefs/prefs.h"
#include "view/level_view.h"
#include "view/palette_widget.h"
#include "view/view_scroll_area.h"
#include "view/zoom.h"

#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace editor {

namespace lw = level_widget;

namespace {

// Room kept for the title bar and frame of a window not yet shown, whose frame is not known.
const QSize FRAME_ALLOWANCE(16, 40);

} // namespace

WindowFit::WindowFit(QMainWindow *window, lw::LevelWidget *view, lw::ViewScrollArea *area,
                     lw::PaletteWidget *palette, prefs::Settings &settings)
    : QObject(window), _window(window), _view(view), _area(area), _palette(palette),
      _settings(settings) {
    connect(_view->zoom(), &lw::Zoom::changed, this, &WindowFit::_zoom_changed);
    connect(_view, &lw::LevelWidget::zoomRequested, this, &WindowFit::zoom_around);
}

void WindowFit::fit_widgets() {
    _view->_update_size();
    _palette->update_size();
    _area->updateGeometry();
    // The pane's layout would learn the new sizes only at the next event loop pass.
    _window->centralWidget()->layout()->invalidate();
    _window->centralWidget()->updateGeometry();
    if (QLayout *layout = _window->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

bool WindowFit::sized_by_user() const {
    return _window->isMaximized() || _window->isFullScreen() ||
           (_window->isVisible() && _fitted_size.isValid() && _window->size() != _fitted_size);
}

void WindowFit::update_window_size() {
    fit_widgets();
    if (sized_by_user()) {
        Q_EMIT fitted();
        return;
    }
    QSize wanted = _window->sizeHint();
    if (const QScreen *where = _window->screen()) {
        // The window's frame is known once it is shown; before, leave room for a title bar.
        const QSize frame = _window->isVisible()
                                ? _window->frameGeometry().size() - _window->geometry().size()
                                : FRAME_ALLOWANCE;
        const QSize pane = _area->sizeHint() + QSize(0, _palette->sizeHint().height());
        const QSize around = wanted - pane; // menu bar and status bar
        const QSize room = where->availableGeometry().size() - frame - around;
        if (!_fitted_with_frame && _fit_board_on_open(room))
            return; // fitted again at the smaller size
        // The palette keeps its rows, wrapped to the width the window can have; the board
        // scrolls in what is left.
        const int palette_height = _palette->height_for(std::min(pane.width(), room.width()));
        const QSize board =
            _area->size_within(room - QSize(0, palette_height)).expandedTo(QSize(1, 1));
        wanted = around + QSize(board.width(), board.height() + palette_height);
    }
    _window->resize(wanted);
    _fitted_size = _window->size();
    // A hidden window lays out its children only when shown; the view area takes its size now.
    if (QLayout *layout = _window->layout()) {
        layout->invalidate();
        layout->activate();
    }
    Q_EMIT fitted();
}

void WindowFit::zoom_fit() {
    const QSize pane = _window->centralWidget()->size();
    const int w = _view->document()->width(), h = _view->document()->height();
    _keep_window_size = true;
    _view->zoom()->fit([&](int cs) {
        return w * cs <= pane.width() &&
               h * cs + 1 + _palette->height_for(pane.width(), cs) <= pane.height();
    });
    _keep_window_size = false;
}

// The zoom is kept in the settings for the next start.
// Until the window is first shown, a board larger than the screen at the stored cell size is
// shown smaller, so that it opens whole; the stored size stays for Actual Size and the next
// start.
bool WindowFit::_fit_board_on_open(QSize room) {
    const int w = _view->document()->width(), h = _view->document()->height();
    const auto fits = [&](int cs) {
        return w * cs <= room.width() &&
               h * cs + 1 + _palette->height_for(w * cs, cs) <= room.height();
    };
    const int stored = _view->cell_size();
    if (fits(stored))
        return false;
    int cs = stored;
    while (cs > lw::MIN_ZOOM_CELL_SIZE && !fits(cs))
        --cs;
    _opening_zoom = true;
    _view->zoom()->set_cell_size(cs);
    _opening_zoom = false;
    _fitted_on_open = _view->cell_size() != stored;
    return _fitted_on_open;
}

void WindowFit::actual_size() {
    if (_fitted_on_open)
        _view->zoom()->set_cell_size(_settings.get_cell_size());
    else
        _view->zoom()->actual_size();
}

void WindowFit::_zoom_changed(int cell_size) {
    // The size fitted on opening is not the user's choice.
    if (!_opening_zoom) {
        _settings.set_cell_size(cell_size);
        _fitted_on_open = false;
    }
    if (_keep_window_size) {
        fit_widgets();
        Q_EMIT fitted();
    } else {
        update_window_size();
    }
    _view->update();
}

// The cell under the pointer stays under it, where the board scrolls.
void WindowFit::zoom_around(int steps, QPointF at) {
    const int before = _view->cell_size();
    const QPoint on_screen = _view->mapTo(_area->viewport(), at.toPoint());
    _view->zoom()->step(steps);
    const int after = _view->cell_size();
    if (after == before)
        return;
    const QPointF scaled = at * (double(after) / before);
    _area->horizontalScrollBar()->setValue(qRound(scaled.x()) - on_screen.x());
    _area->verticalScrollBar()->setValue(qRound(scaled.y()) - on_screen.y());
}

void WindowFit::shown() {
    if (_fitted_with_frame)
        return;
    _fitted_with_frame = true;
    update_window_size();
}

} // namespace editor
