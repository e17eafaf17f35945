/*
 * Draws whole numbers as text that is laid out once and then reused. Drawing and measuring both go
 * through the same kept layout, looked up by font slot and value, so a number is shaped at its
 * first request by either. Layouts stay for the life of the cache, while the ascent is measured
 * again when the device's resolution changes.
 */
#include "view/label_cache.h"

#include "model/cell_types.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace level_widget {

namespace {

int font_slot(int cell_size) { return cell_size == cell_types::SMALL_CELL_SIZE ? 0 : 1; }

// Room around the measured glyphs for anti-aliasing and device-pixel rounding.
constexpr int MARGIN = 3;

} // namespace

const QFont &LabelCache::font(int cell_size) {
    const int slot = font_slot(cell_size);
    if (!_have_font[slot]) {
        QFont f(QStringLiteral("Serif"));
        f.setBold(true);
        f.setPointSize(slot == 0 ? 16 : 24);
        _fonts[slot] = f;
        _have_font[slot] = true;
    }
    return _fonts[slot];
}

const LabelCache::Layout &LabelCache::_layout(int cell_size, int value) {
    // The slot sits above the low 32 bits, which hold the value: slot 1 with value 5 gives
    // 0x100000005. The unsigned cast keeps a negative value's sign bits out of the slot.
    const qint64 key = (qint64(font_slot(cell_size)) << 32) ^ quint32(value);
    auto found = _layouts.constFind(key);
    if (found != _layouts.constEnd())
        return *found;
    const QFont &f = font(cell_size);
    const QString digits = QString::number(value);
    Layout entry;
    entry.text = QStaticText(digits);
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
    entry.bounds = QFontMetrics(f).boundingRect(digits).adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN);
    return *_layouts.insert(key, entry);
}

qreal LabelCache::_font_ascent(const QPainter &painter, int cell_size) {
    const int slot = font_slot(cell_size);
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    // Fonts are sized in points, so the ascent in pixels follows the resolution: 24 points are 24
    // pixels at 72 dpi but 32 at 96.
    if (_ascent_dpi[slot] != dpi) {
        _ascent[slot] = painter.device() ? QFontMetricsF(font(cell_size), painter.device()).ascent()
                                         : QFontMetricsF(font(cell_size)).ascent();
        _ascent_dpi[slot] = dpi;
    }
    return _ascent[slot];
}

void LabelCache::draw(QPainter &painter, int cell_size, QPoint baseline, int value) {
    // The reference points into the hash, so nothing may insert another layout before the text is
    // drawn.
    const Layout &entry = _layout(cell_size, value);
    painter.setFont(font(cell_size));
    // A static text is placed by its top left corner; its first baseline lies one ascent below.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - _font_ascent(painter, cell_size)),
                           entry.text);
}

QRect LabelCache::extent(int cell_size, QPoint baseline, int value) {
    return _layout(cell_size, value).bounds.translated(baseline);
}

} // namespace level_widget
