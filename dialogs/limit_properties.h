// The ten level limits as one fixed table of rows (label, level-text key, field of the level
// state), and the look-up of a limit by its key.
#pragma once

#include "model/level_state.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace dialogs {

struct LimitRow {
    const char *label; // untranslated; shown through EditLimitsDialog::tr
    const char *key;   // the key of the limit in the level text
    int level_widget::LevelState::*field;
};

// In the order of the rows of the limits dialog, which is also the order they are saved in.
inline constexpr std::array<LimitRow, 10> LIMIT_ROWS = {{
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max white arrows"), "maxArrows",
     &level_widget::LevelState::max_arrows},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max red arrows"), "maxRed",
     &level_widget::LevelState::max_red},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max orange arrows"), "maxOrange",
     &level_widget::LevelState::max_orange},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max yellow arrows"), "maxYellow",
     &level_widget::LevelState::max_yellow},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max green arrows"), "maxGreen",
     &level_widget::LevelState::max_green},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max blue arrows"), "maxBlue",
     &level_widget::LevelState::max_blue},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max purple arrows"), "maxPurple",
     &level_widget::LevelState::max_purple},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Max tunnels"), "maxTunnels",
     &level_widget::LevelState::max_tunnels},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Timed arrows max"), "timedArrowsMax",
     &level_widget::LevelState::timed_arrows_max},
    {QT_TRANSLATE_NOOP("dialogs::EditLimitsDialog", "Timed arrows min"), "timedArrowsMin",
     &level_widget::LevelState::timed_arrows_min},
}};

// The current value of the limit with this key, or 0 for a key that is not in the table.
int _get_property(const QString &key);
// Stores the value in the limit with this key; does nothing for a key that is not in the table.
void _set_property(const QString &key, int value);

} // namespace dialogs
