// The view's zoom: the cell size the board is drawn at, stepped between bounds, and the cell
// sizes the zoom commands lead to.
#pragma once

#include <QObject>

#include <functional>

namespace level_widget {

constexpr int MIN_ZOOM_CELL_SIZE = 20;
constexpr int MAX_ZOOM_CELL_SIZE = 120;
constexpr int ZOOM_STEP = 10;

// The cell size `steps` zoom steps from cs (positive: larger), on the multiples of the step and
// within the bounds. A size between two multiples goes to the next one in the direction asked.
int zoomed_cell_size(int cs, int steps);

class Zoom : public QObject {
    Q_OBJECT

public:
    // Starts at the given size, or the default size where that is no usable one.
    explicit Zoom(int cell_size, QObject *parent = nullptr);

    int cell_size() const { return _cell_size; }
    // Any usable size (see usable_cell_size); others leave the zoom as it is.
    void set_cell_size(int cell_size);
    void step(int steps) { set_cell_size(zoomed_cell_size(_cell_size, steps)); }
    void zoom_in() { step(1); }
    void zoom_out() { step(-1); }
    void actual_size();
    // The largest size within the bounds for which `fits` holds, or the smallest size when none
    // does.
    void fit(const std::function<bool(int cell_size)> &fits);

Q_SIGNALS:
    void changed(int cell_size);

private:
    int _cell_size;
};

} // namespace level_widget
