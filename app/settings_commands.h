// Opening the spawner-pattern dialog, shared by the Options menu and the level view.
#pragma once

class QWidget;

namespace editor {

// Builds a SpawnerPatternDialog with the given parent and runs it modally.
void show_spawner_pattern_dialog(QWidget *parent);

} // namespace editor
