// The palette as assistive technology sees it: a list of the palette's items in palette order,
// each named as the palette's tool tip names it, with its letter key as its shortcut, and the
// current item selected. Pressing an item chooses it. The items are made when first asked for.
#pragma once

#include "model/cell_types.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>

#include <array>
#include <memory>

namespace level_widget {

class PaletteWidget;

class PaletteAccessible : public QAccessibleWidget {
    Q_DECLARE_TR_FUNCTIONS(PaletteAccessible)

public:
    explicit PaletteAccessible(PaletteWidget *palette);
    ~PaletteAccessible() override;

    PaletteWidget *palette() const;

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    // After the brush's item changed: the items whose selection changed announced.
    void _announce_current();
    // After the focus frame moved: the entry in it announced as focused.
    void _announce_focus();

    PaletteWidget *const _palette;
    // Whether the widget is still there.
    QPointer<QObject> _alive;
    // Receives the brush's signals for the list.
    std::unique_ptr<QObject> _watch;
    // The items made so far, as the cache's ids (0: not made).
    mutable std::array<QAccessible::Id, cell_types::PLACEABLE_COUNT> _items{};
    cell_types::CellType _announced;
};

} // namespace level_widget
