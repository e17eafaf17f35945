/*
 * Keeps the current item and signals only real changes.
 */
#include "view/brush.h"

namespace level_widget {

void Brush::set_item(cell_types::CellType item) {
    if (item == _item)
        return;
    // Stored before the signal, so slots calling item() get the new value.
    _item = item;
    Q_EMIT itemChanged(item);
}

} // namespace level_widget
