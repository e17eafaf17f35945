// The scroll area the level view sits in: no frame, and as large as the view, so that a window
// around it fits the view exactly; only when the window is made smaller than that (a small
// screen) does it scroll.
#pragma once

#include <QScrollArea>

namespace level_widget {

class ViewScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit ViewScrollArea(QWidget *view, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The size that shows a view of the given size in the given room: the view's size where it
    // fits, else the room, with space for the scroll bar that the other direction then needs.
    QSize size_within(QSize room) const;
};

} // namespace level_widget
