// The ten level limits as one fixed table of rows (label, level-text key, field of the level
// level), and the look-up of a limit by its key.
#pragma once

#include "model/level_state.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace dialogs {

struct LimitRow {
    const char *label; // untranslated; shown through EditLimitsDialog::tr
    const char *key;   // the key of the limit in the level text
    int level_widget::Level::*field;
};

constexpr std::array<LimitRow, 10> make_limit_rows() {
    std::array<LimitRow, 10> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = {level_widget::LIMIT_FIELDS[i].label, level_widget::LIMIT_FIELDS[i].key,
                   level_widget::LIMIT_FIELDS[i].field};
    return rows;
}

// In the order of the rows of the limits dialog, which is also the order they are saved in.
inline constexpr std::array<LimitRow, 10> LIMIT_ROWS = make_limit_rows();

// The current value of the limit with this key, or 0 for a key that is not in the table.
int _get_property(const level_widget::Level &level, const QString &key);
// Stores the value in the limit with this key; does nothing for a key that is not in the table.
void _set_property(level_widget::Level &level, const QString &key, int value);

} // namespace dialogs
