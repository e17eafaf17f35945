/*
 * Reads and writes a level's limits by key, with one linear search of LIMIT_ROWS behind both.
 */
#include "dialogs/limit_properties.h"

namespace dialogs {

namespace {

const LimitRow *find_row(const QString &key) {
    for (const LimitRow &row : LIMIT_ROWS)
        if (key == QLatin1String(row.key))
            return &row;
    return nullptr;
}

} // namespace

int _get_property(const level_widget::Level &level, const QString &key) {
    const LimitRow *row = find_row(key);
    // The row holds a pointer to member, which picks the int out of whichever level is passed in.
    return row ? level.*(row->field) : 0;
}

void _set_property(level_widget::Level &level, const QString &key, int value) {
    if (const LimitRow *row = find_row(key))
        level.*(row->field) = value;
}

} // namespace dialogs
