// Opening the spawner-pattern dialog, shared by the Options menu and a right-click on a spawner.
#pragma once

class QWidget;

namespace level_widget {
class LevelDocument;
}

namespace dialogs {
struct Prompts;
}

namespace editor {

// Builds a SpawnerPatternDialog on the document with the given parent and runs it modally
// through `prompts`.
void show_spawner_pattern_dialog(level_widget::LevelDocument &document,
                                 const dialogs::Prompts &prompts, QWidget *parent);

} // namespace editor
