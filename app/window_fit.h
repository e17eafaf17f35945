// The window's size around the board: the view and the palette sized from the board and the
// cell size, the window fitted around them within the screen until the user sizes it, and the
// zoom commands that change the cell size.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSize>

class QMainWindow;

namespace prefs {
class Settings;
}

namespace level_widget {
class LevelDocument;
class LevelWidget;
class PaletteWidget;
class ViewScrollArea;
} // namespace level_widget

namespace editor {

class WindowFit : public QObject {
    Q_OBJECT

public:
    // Fits `window`, whose central widget holds `area` (showing `view`, and the board of the
    // view's document) above `palette`; keeps the zoom in `settings` for the next start.
    WindowFit(QMainWindow *window, level_widget::LevelWidget *view,
              level_widget::ViewScrollArea *area, level_widget::PaletteWidget *palette,
              prefs::Settings &settings);

    // The window fits its contents, but never opens larger than the screen's available area;
    // the view then scrolls inside it. A window the user sized keeps its size.
    void update_window_size();
    // Fixes the sizes of view and palette from the board and the cell size.
    void fit_widgets();
    // The user resized or maximised the window: commands no longer change its size.
    bool sized_by_user() const;
    // Edit › Fit to Window: the largest cell size at which board and palette fit the window as
    // it is; the window keeps its size.
    void zoom_fit();
    // Edit › Actual Size: the default cell size, or the stored one where the window opened
    // with the board fitted to the screen.
    void actual_size();
    // Ctrl and the wheel: zooms with the cell under the pointer (at, in view pixels) kept.
    void zoom_around(int steps, QPointF at);
    // The window was shown, not spontaneously: the first time, it fits again with its frame.
    void shown();

Q_SIGNALS:
    // The widgets were sized again: what the status line shows may have changed.
    void fitted();

private:
    // After a zoom: the setting, the widgets' sizes and, unless the user sized it, the window.
    void _zoom_changed(int cell_size);

    QMainWindow *_window;
    level_widget::LevelWidget *_view;
    level_widget::ViewScrollArea *_area;
    level_widget::PaletteWidget *_palette;
    prefs::Settings &_settings;
    bool _fitted_with_frame = false;
    // The size the window last gave itself; another one was given by the user.
    QSize _fitted_size;
    bool _keep_window_size = false;
    // The opening fit is changing the zoom; the window opened with the board fitted and the
    // user has not zoomed since.
    bool _opening_zoom = false;
    bool _fitted_on_open = false;

    bool _fit_board_on_open(QSize room);
};

} // namespace editor
