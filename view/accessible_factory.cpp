/*
 * Tells Qt which accessible interface to make for a board that shows a document and for a palette:
 * a factory, installed once, matches the class name and returns a new interface.
 */
#include "view/accessible_factory.h"

#include "view/board_accessible.h"
#include "view/level_view.h"
#include "view/palette_accessible.h"
#include "view/palette_widget.h"

#include <QAccessible>

namespace level_widget {

namespace {

QAccessibleInterface *make_interface(const QString &class_name, QObject *object) {
    if (class_name == QLatin1String(LevelWidget::staticMetaObject.className())) {
        auto *board = qobject_cast<LevelWidget *>(object);
        // A preview shows no document of its own: it stays a plain widget.
        if (board && board->document())
            return new BoardAccessible(board);
    } else if (class_name == QLatin1String(PaletteWidget::staticMetaObject.className())) {
        if (auto *palette = qobject_cast<PaletteWidget *>(object))
            return new PaletteAccessible(palette);
    }
    // Null means no interface from here; Qt then asks again with the base class's name, which
    // gives a preview the plain widget interface.
    return nullptr;
}

} // namespace

void install_accessible_factory() {
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace level_widget
