#pragma once

#include <QProxyStyle>

namespace editor {

// The window's tool bar style: the application's own style, except that Fusion's bevel under a
// main window's top tool bar is drawn with rectangle fills instead of lines. Fusion strokes
// those lines with a cosmetic pen, one span per pixel, and Qt's raster engine hands any batch of
// 96 spans or more to its paint threads and waits for them: on a wide window that was some
// eighty thread hand-overs in the first frame, for three lines. The pixels are the same.
class ToolBarStyle : public QProxyStyle {
public:
    // Wraps a fresh copy of the application's style (the application keeps its own), and is
    // deleted with the parent.
    explicit ToolBarStyle(QObject *parent);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace editor
