// Edit › Replace Item…: every cell of the selection (of the whole board without one) that
// holds one item gets another, through the placement rules, as one undo step; the status bar
// says how many cells changed.
#pragma once

class QWidget;

namespace dialogs {
struct Prompts;
}

namespace editor {

class BoardTool;

// Asks which item and what with over `parent` through `prompts`, then replaces it.
void replace_item_command(BoardTool &tools, const dialogs::Prompts &prompts, QWidget *parent);

} // namespace editor
