#include "app/settings_commands.h"

#include "dialogs/prompts.h"
#include "dialogs/spawner_pattern_dialog.h"

namespace editor {

void show_spawner_pattern_dialog(QWidget *parent) {
    dialogs::SpawnerPatternDialog dialog(parent);
    dialogs::prompts().run_dialog(dialog);
}

} // namespace editor
