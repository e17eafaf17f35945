/*
 * Paints one kind of tool bar itself and passes every other control on to the wrapped style. The
 * painting runs from back to front: the gradient first, then translucent one-pixel strips that
 * blend with it.
 */
#include "app/tool_bar_style.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionToolBar>

namespace editor {

// QProxyStyle takes ownership of the style it wraps, hence a new instance instead of the
// application's object.
ToolBarStyle::ToolBarStyle(QObject *parent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(parent);
}

void ToolBarStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const {
    const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
    // The null check on the cast result comes before option is dereferenced; the widget may be
    // null too, and then the base style draws.
    const bool fusion_top_bar =
        element == CE_ToolBar && bar && baseStyle()->name() == QLatin1String("fusion") &&
        bar->toolBarArea == Qt::TopToolBarArea && (option->state & State_Horizontal) && widget &&
        qobject_cast<const QMainWindow *>(widget->parentWidget());
    if (!fusion_top_bar) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Fusion's look: a slight gradient, a light line at the top and, under the last line of
    // bars, a light line below a dark one (a single dark line under the others).
    const QRect &rect = option->rect;
    const QColor window = option->palette.window().color();
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, window.lighter(104));
    gradient.setColorAt(1, window);
    painter->fillRect(rect, gradient);
    const QColor light(255, 255, 255, 90);
    const QColor shadow(0, 0, 0, 60);
    const auto line = [&](int y, const QColor &colour) {
        painter->fillRect(QRect(rect.left(), y, rect.width(), 1), colour);
    };
    // QRect's bottom() is the last row inside the bar: with top 0 and height 30, the light strip
    // fills row 29 and the dark one row 28.
    if (bar->positionOfLine == QStyleOptionToolBar::End ||
        bar->positionOfLine == QStyleOptionToolBar::OnlyOne) {
        line(rect.bottom(), light);
        line(rect.bottom() - 1, shadow);
    } else {
        line(rect.bottom(), shadow);
    }
    line(rect.top(), light);
}

} // namespace editor
