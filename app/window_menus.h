// The main window's menus and its Tools tool bar, as one table of commands (app/action_table.h):
// each command's name, menu text, keys, what it runs and when it is enabled.
#pragma once

namespace editor {

class MainWindow;

// Builds the menu bar and the tool bar of the window, once, while the window is being made.
void build_window_menus(MainWindow &window);

} // namespace editor
