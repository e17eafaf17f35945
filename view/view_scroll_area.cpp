/*
 * Wraps a view in a scroll area that asks for the view's full size, and works out the size to take
 * when room is limited.
 */
#include "view/view_scroll_area.h"

#include <QScrollBar>

#include <algorithm>

namespace level_widget {

ViewScrollArea::ViewScrollArea(QWidget *view, QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The scroll area takes ownership of the view here.
    setWidget(view);
    setFocusProxy(view);
}

QSize ViewScrollArea::sizeHint() const { return widget() ? widget()->size() : QSize(0, 0); }

QSize ViewScrollArea::size_within(QSize room) const {
    const QSize view = sizeHint();
    const int bar_w = verticalScrollBar()->sizeHint().width();
    const int bar_h = horizontalScrollBar()->sizeHint().height();
    QSize size = view;
    bool taller = view.height() > room.height(), wider = view.width() > room.width();
    // A scroll bar in one direction takes room from the other and may make it scroll too.
    if (taller && !wider && view.width() + bar_w > room.width())
        wider = true;
    if (wider && !taller && view.height() + bar_h > room.height())
        taller = true;
    if (taller)
        size = QSize(size.width() + (wider ? 0 : bar_w), room.height());
    if (wider)
        size = QSize(room.width(), taller ? room.height() : size.height() + bar_h);
    // Keeps the result within the room, but lets an empty room count as one pixel each way.
    return size.boundedTo(room.expandedTo(QSize(1, 1)));
}

} // namespace level_widget
