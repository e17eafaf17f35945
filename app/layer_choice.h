// The layers that the Select tool and the commands on the selection take, as the user chooses
// them: Both, Content or Ground, a tool bar of their own and a submenu of the Tools menu.
#pragma once

class QMainWindow;
class QMenu;

namespace editor {

class BoardTool;

// Adds the tool bar "layers" to the window's top with the three choices (actions
// "layers_both", "layers_content" and "layers_ground", one checked at a time, following the
// tool host), and the same actions to a submenu of `tools_menu`.
void add_layer_choice(QMainWindow &window, QMenu *tools_menu, BoardTool &tools);

} // namespace editor
