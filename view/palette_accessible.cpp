/*
 * Presents the palette widget to assistive technology as a list whose entries are created on
 * demand and kept in Qt's accessibility cache. The list stores their ids, and each entry points
 * back to the list and reads names, selection and geometry live from the widget and its brush.
 * Signals from the brush and the widget lead to the announcements. The widget may go before the
 * list does, so the list's methods check for that before they use it.
 */
#include "view/palette_accessible.h"

#include "model/item_names.h"
#include "view/letter_keys.h"
#include "view/palette_widget.h"

#include <QCoreApplication>

namespace level_widget {

using namespace cell_types;

namespace {

// One entry of the palette.
class PaletteItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaletteItem(PaletteAccessible *list, int index) : _list(list), _index(index) {}

    CellType item() const { return PLACEABLE_TYPES[_index]; }

    // False once the widget is gone, as palette() then gives null.
    bool isValid() const override { return _list->palette(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _list->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return _list; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return item_name(item());
        case QAccessible::Accelerator: return key_letter_of(item());
        case QAccessible::Description: return palette_tool_tip(item());
        default: return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        PaletteWidget *palette = _list->palette();
        if (!palette)
            return QRect();
        // The entry's rectangle is in widget coordinates; only its corner needs mapping to the
        // screen, the size stays.
        const QRect entry = palette->entry_rect(_index);
        return QRect(palette->mapToGlobal(entry.topLeft()), entry.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        PaletteWidget *palette = _list->palette();
        state.selected = palette && palette->brush()->item() == item();
        // The widget keeps its focused entry even without the keyboard, so hasFocus() must hold
        // too.
        state.focused = palette && palette->hasFocus() && palette->focused_item() == item();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is the second base, at another address than
        // `this`, and a void pointer could not be adjusted later.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    // Pressing an item chooses it, as a click on it does.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override {
        if (name == pressAction())
            if (PaletteWidget *palette = _list->palette())
                palette->brush()->set_item(item());
    }
    QStringList keyBindingsForAction(const QString &name) const override {
        const QString letter = key_letter_of(item());
        return name == pressAction() && !letter.isEmpty() ? QStringList{letter} : QStringList();
    }

private:
    PaletteAccessible *const _list;
    const int _index;
};

} // namespace

// The lambdas capture `this`, which is no QObject, so `_watch` stands as their context: its
// destruction with the list ends the connections. `_announced` starts at the brush's item so that
// the first change knows what was selected before.
PaletteAccessible::PaletteAccessible(PaletteWidget *palette)
    : QAccessibleWidget(palette, QAccessible::List), _palette(palette), _alive(palette),
      _watch(std::make_unique<QObject>()), _announced(palette->brush()->item()) {
    QObject::connect(palette->brush(), &Brush::itemChanged, _watch.get(),
                     [this] { _announce_current(); });
    QObject::connect(palette, &PaletteWidget::focusedItemChanged, _watch.get(),
                     [this] { _announce_focus(); });
}

PaletteAccessible::~PaletteAccessible() {
    // The entries hold a plain pointer to this list, so they must not outlive it. Deleting by id
    // also takes them out of the cache.
    for (const QAccessible::Id id : _items)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

PaletteWidget *PaletteAccessible::palette() const { return _alive ? _palette : nullptr; }

QAccessible::Role PaletteAccessible::role() const { return QAccessible::List; }

QString PaletteAccessible::text(QAccessible::Text t) const {
    if (!_alive)
        return QString();
    if (t == QAccessible::Name)
        return _palette->accessibleName().isEmpty() ? tr("Palette") : _palette->accessibleName();
    if (t == QAccessible::Description)
        return tr("Current: %1").arg(item_name(_palette->brush()->item()));
    return QAccessibleWidget::text(t);
}

int PaletteAccessible::childCount() const { return _alive ? PLACEABLE_COUNT : 0; }

QAccessibleInterface *PaletteAccessible::child(int index) const {
    if (!_alive || index < 0 || index >= PLACEABLE_COUNT)
        return nullptr;
    // An id whose interface has left the cache gives null here, and the entry is then made anew.
    if (QAccessibleInterface *kept =
            _items[index] ? QAccessible::accessibleInterface(_items[index]) : nullptr)
        return kept;
    auto *item = new PaletteItem(const_cast<PaletteAccessible *>(this), index);
    // Registering hands the entry to the cache, which owns it from then on; only the id is kept
    // here.
    _items[index] = QAccessible::registerAccessibleInterface(item);
    return item;
}

int PaletteAccessible::indexOfChild(const QAccessibleInterface *child) const {
    // Compares only entries already made, so a lookup creates none.
    for (int i = 0; i < PLACEABLE_COUNT; ++i)
        if (_items[i] && QAccessible::accessibleInterface(_items[i]) == child)
            return i;
    return -1;
}

QAccessibleInterface *PaletteAccessible::childAt(int x, int y) const {
    if (!_alive)
        return nullptr;
    // The point comes in screen coordinates; between or beside the entries item_at() gives
    // INVALID.
    const int index = placeable_index(_palette->item_at(_palette->mapFromGlobal(QPoint(x, y))));
    return index >= 0 ? child(index) : nullptr;
}

QAccessibleInterface *PaletteAccessible::focusChild() const {
    if (!_alive)
        return nullptr;
    // With the keyboard in the palette, the entry in the focus frame; else the current item.
    const int index = placeable_index(_palette->hasFocus() ? _palette->focused_item()
                                                           : _palette->brush()->item());
    return index >= 0 ? child(index) : nullptr;
}

void PaletteAccessible::_announce_focus() {
    // Without an active client nothing is sent, and no entry is made just for the event.
    if (!_alive || !_palette->hasFocus() || !QAccessible::isActive())
        return;
    if (QAccessibleInterface *focused = focusChild()) {
        QAccessibleEvent focus(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void PaletteAccessible::_announce_current() {
    if (!_alive)
        return;
    const CellType before = _announced;
    // Updated even when nobody listens, so that old changes are not reported later: after A to B
    // unheard and then B to C heard, only B and C are announced.
    _announced = _palette->brush()->item();
    if (!QAccessible::isActive() || before == _announced)
        return;
    // The event's state names what changed, not the new value, so the same one serves the item
    // that lost the selection and the one that gained it.
    QAccessible::State selected;
    selected.selected = true;
    for (const CellType item : {before, _announced}) {
        const int index = placeable_index(item);
        // An item that is not in the palette has no entry to announce.
        if (index < 0)
            continue;
        QAccessibleStateChangeEvent change(child(index), selected);
        QAccessible::updateAccessibility(&change);
    }
    if (const int index = placeable_index(_announced); index >= 0) {
        QAccessibleEvent selection(child(index), QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
    }
}

} // namespace level_widget
