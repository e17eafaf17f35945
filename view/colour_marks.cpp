#include "view/colour_marks.h"

#include "model/item_colours.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace level_widget {

QRect ColourMarks::mark_rect(const QRect &cell) {
    // About two fifths of the cell, at least big enough for a readable letter; three pixels in
    // from the top and right edges, clear of the palette's frames.
    const int side = std::max(9, cell.width() * 2 / 5);
    const int inset = 3;
    return QRect(cell.right() + 1 - inset - side, cell.top() + inset, side, side);
}

void ColourMarks::draw(QPainter &painter, const QRect &cell, cell_types::CellType item) {
    const char letter = cell_types::colour_letter(item);
    if (!letter)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRect target = mark_rect(cell);
    painter.drawPixmap(target, _mark(letter, target.width(), ratio));
}

const QPixmap &ColourMarks::_mark(char letter, int side, qreal ratio) {
    const int device_side = static_cast<int>(std::ceil(side * ratio));
    const qint64 key = (qint64(device_side) << 8) | quint8(letter);
    auto found = _marks.constFind(key);
    if (found != _marks.constEnd())
        return *found;
    // A white square with a black edge and the black letter: readable on every item's colour.
    QPixmap mark(device_side, device_side);
    mark.fill(Qt::white);
    {
        QPainter p(&mark);
        p.setPen(Qt::black);
        p.drawRect(0, 0, device_side - 1, device_side - 1);
        QFont font(QStringLiteral("Sans"));
        font.setBold(true);
        font.setPixelSize(std::max(7, device_side * 3 / 4));
        p.setFont(font);
        p.drawText(QRect(0, 0, device_side, device_side), Qt::AlignCenter,
                   QString(QLatin1Char(letter)));
    }
    return *_marks.insert(key, mark);
}

} // namespace level_widget
