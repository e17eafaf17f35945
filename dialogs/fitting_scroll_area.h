// A scroll area for a dialog part that grows with the level (one row per spawner, say): as large
// as its content while the screen has room for it, and no taller than the screen's available
// height leaves beside the rest of the dialog, which then scrolls.
#pragma once

#include <QScrollArea>

namespace dialogs {

class FittingScrollArea : public QScrollArea {
    Q_OBJECT

public:
    // Takes the content over; `reserved` is the height the rest of the dialog needs around it
    // (buttons, margins, the window's title bar).
    FittingScrollArea(QWidget *content, int reserved, QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    int _reserved;
};

} // namespace dialogs
