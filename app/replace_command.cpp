/*
 * Swaps one item for another within the selection, or across the whole board when nothing is
 * selected. The items present in that rectangle are gathered first and offered in a dialog; once
 * accepted, the chosen pair and the same rectangle go into a single document edit, whose counts
 * then feed the status note.
 */
#include "app/replace_command.h"

#include "app/board_tool.h"
#include "app/edit_notes.h"
#include "dialogs/prompts.h"
#include "dialogs/replace_item_dialog.h"
#include "model/area_edits.h"
#include "model/level_document.h"

#include <QCoreApplication>

namespace editor {

namespace lw = level_widget;

namespace {

// The command's texts.
class ReplaceCommand {
    Q_DECLARE_TR_FUNCTIONS(editor::ReplaceCommand)
};

} // namespace

void replace_item_command(BoardTool &tools, const dialogs::Prompts &prompts, QWidget *parent) {
    const bool in_selection = !tools.selection().isEmpty();
    const QRect cells = in_selection ? tools.selection() : tools.board_rect();
    const auto held = lw::items_held(tools.document().level(), cells);
    // Leaves before the dialog is built, so its list of items to replace is never empty.
    if (held.empty()) {
        tools.show_note(in_selection ? ReplaceCommand::tr("The selection holds nothing to replace.")
                                     : ReplaceCommand::tr("The board holds nothing to replace."));
        return;
    }
    dialogs::ReplaceItemDialog dialog(held, tools.item(),
                                      in_selection ? ReplaceCommand::tr("In the selection")
                                                   : ReplaceCommand::tr("On the whole board"),
                                      parent);
    if (prompts.run_dialog(dialog) != QDialog::Accepted)
        return;
    const cell_types::CellType from = dialog.from(), to = dialog.to();
    // Filled inside the edit's lambda through the reference capture, then read once the edit has
    // returned.
    lw::EditCount count;
    const QString step = ReplaceCommand::tr("Replace");
    const bool done = tools.document().edit(
        step, [&](lw::Level &level) { count = lw::replace_item(level, from, to, cells); });
    EditNotes::show(tools, step, count, done);
}

} // namespace editor
