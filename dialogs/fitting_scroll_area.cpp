#include "dialogs/fitting_scroll_area.h"

#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace dialogs {

FittingScrollArea::FittingScrollArea(QWidget *content, int reserved, QWidget *parent)
    : QScrollArea(parent), _reserved(reserved) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(content);
}

QSize FittingScrollArea::sizeHint() const {
    QSize hint = widget() ? widget()->sizeHint() : QSize(0, 0);
    const QScreen *where = screen();
    if (!where)
        return hint;
    const int room = where->availableGeometry().height() - _reserved;
    if (hint.height() > room) {
        // Leave room for at least a few rows, and for the scroll bar beside them.
        hint.setHeight(std::max(room, 3 * fontMetrics().height()));
        hint.rwidth() += verticalScrollBar()->sizeHint().width();
    }
    return hint;
}

} // namespace dialogs
