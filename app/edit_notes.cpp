/*
 * Puts an edit's counts into one status sentence and shows it through the board tools.
 */
#include "app/edit_notes.h"

#include "app/board_tool.h"

namespace editor {

QString EditNotes::count_note(const QString &step, const level_widget::EditCount &count) {
    QString note = count.changed == 1 ? tr("%1: 1 cell changed").arg(step)
                                      : tr("%1: %2 cells changed").arg(step).arg(count.changed);
    if (count.refused > 0)
        note += tr("; %1 refused: %2")
                    .arg(count.refused)
                    .arg(level_widget::rules_text(count.refused_by));
    // The text for one item has a single placeholder, filled by the rules; the other takes the
    // number first and then the rules.
    if (count.removed > 0)
        note += (count.removed == 1 ? tr("; 1 item removed: %1")
                                    : tr("; %1 items removed: %2").arg(count.removed))
                    .arg(level_widget::rules_text(count.removed_by));
    return note + QLatin1Char('.');
}

void EditNotes::show(BoardTool &tools, const QString &step, const level_widget::EditCount &count,
                     bool done) {
    // An edit that changed nothing is still reported, so a fill with all its cells refused says
    // why.
    if (done || count.changed == 0)
        tools.show_note(count_note(step, count));
}

} // namespace editor
