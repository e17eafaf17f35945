#include "view/crisp_lines.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace level_widget {

// At a whole ratio every view pixel is a whole number of device pixels, and the lines are
// drawn in view pixels as they are: the painter's state is left as it is.
CrispLines::CrispLines(QPainter &painter)
    : _painter(painter), _ratio(painter.device() ? painter.device()->devicePixelRatioF() : 1.0),
      _in_device_pixels(_ratio != std::floor(_ratio) || _ratio < 1) {
    if (!_in_device_pixels)
        return;
    _painter.save();
    _painter.setWorldTransform(QTransform::fromScale(1 / _ratio, 1 / _ratio), true);
}

CrispLines::~CrispLines() {
    if (_in_device_pixels)
        _painter.restore();
}

int CrispLines::_at(int view_pixels) const {
    return _in_device_pixels ? static_cast<int>(std::floor(view_pixels * _ratio)) : view_pixels;
}

int CrispLines::_thickness(int view_pixels) const {
    if (!_in_device_pixels)
        return std::max(1, view_pixels);
    return std::max(1, static_cast<int>(std::floor(view_pixels * _ratio)));
}

void CrispLines::horizontal(int x0, int x1, int y, const QColor &colour, int width) {
    const int left = _at(x0);
    const int right = _at(x1) + _thickness(1); // the last pixel column is included
    _painter.fillRect(left, _at(y), right - left, _thickness(width), colour);
}

void CrispLines::vertical(int x, int y0, int y1, const QColor &colour, int width) {
    const int top = _at(y0);
    const int bottom = _at(y1) + _thickness(1);
    _painter.fillRect(_at(x), top, _thickness(width), bottom - top, colour);
}

void CrispLines::outline(int x, int y, int size, const QColor &colour, int width) {
    horizontal(x, x + size, y, colour, width);
    // A thick line grows downwards, so it starts width - 1 earlier to end on y + size: with y 0,
    // size 30 and width 3 it covers rows 28 to 30.
    horizontal(x, x + size, y + size - (width - 1), colour, width);
    vertical(x, y, y + size, colour, width);
    vertical(x + size - (width - 1), y, y + size, colour, width);
}

} // namespace level_widget
