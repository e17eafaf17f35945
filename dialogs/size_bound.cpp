/*
 * Checks a level against the size bound before it is stored, and tells the user in a warning when
 * it is too large.
 */
#include "dialogs/size_bound.h"

#include "dialogs/prompts.h"
#include "model/level_size.h"

#include <QCoreApplication>
#include <QLocale>

namespace dialogs {

bool fits_or_warn(const Prompts &prompts, QWidget *parent, const level_widget::Level &level) {
    if (level_widget::level_fits(level))
        return true;
    // The text names the bound itself, written for the user's locale, not by how much the level
    // exceeds it.
    prompts.show_warning(
        parent, QCoreApplication::translate("dialogs::SizeBound", "Too Much Text"),
        QCoreApplication::translate("dialogs::SizeBound",
                                    "With this text the level would be larger than %1 "
                                    "when saved, more than a level file can hold. "
                                    "Shorten it, or Cancel.")
            .arg(QLocale().formattedDataSize(level_widget::MAX_LEVEL_BYTES)));
    return false;
}

} // namespace dialogs
