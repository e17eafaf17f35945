// The keys the user gives the window's commands: read from the settings when the menus are made,
// and changed in the Keyboard Shortcuts dialog, which saves them there.
#pragma once

#include <QString>

class QWidget;

namespace dialogs {
struct Prompts;
}

namespace prefs {
class Settings;
}

namespace editor {

class ActionTable;
struct CommandInfo;

// Where the command is found, as the dialog and the command search show it: "Edit › Copy", or
// the command's text alone for one that no menu holds.
QString command_path(const CommandInfo &command);

// Gives the table's commands the keys kept in `settings`; cheap enough for the start, before the
// menus are made.
void load_keyboard_shortcuts(ActionTable &table, const prefs::Settings &settings);

// Shows the Keyboard Shortcuts dialog over `parent`; on OK gives the commands their new keys,
// keeps those that differ from a command's own in `settings`, and gives the process's other
// windows the same keys.
void edit_keyboard_shortcuts(ActionTable &table, prefs::Settings &settings,
                             const dialogs::Prompts &prompts, QWidget *parent);

} // namespace editor
