/*
 * Builds the dialog on the stack and ignores its result; the dialog itself is given the document
 * to work on.
 */
#include "app/settings_commands.h"

#include "dialogs/prompts.h"
#include "dialogs/spawner_pattern_dialog.h"

namespace editor {

void show_spawner_pattern_dialog(level_widget::LevelDocument &document,
                                 const dialogs::Prompts &prompts, QWidget *parent) {
    dialogs::SpawnerPatternDialog dialog(document, prompts, parent);
    prompts.run_dialog(dialog);
}

} // namespace editor
