#include "app/board_tool.h"

#include "app/settings_commands.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "view/level_view.h"

namespace editor {

namespace lw = level_widget;

BoardTool::BoardTool(lw::LevelWidget *view, lw::LevelDocument *document, QWidget *dialog_parent)
    : QObject(view), _view(view), _document(document), _dialog_parent(dialog_parent) {
    // The item is read at each step, so a key pressed during a drag changes the rest of it.
    connect(view, &lw::LevelWidget::cellPressed, this,
            [this](int x, int y) { _document->begin_stroke(_view->current_item(), x, y); });
    connect(view, &lw::LevelWidget::cellDragged, this,
            [this](int x, int y) { _document->continue_stroke(_view->current_item(), x, y); });
    connect(view, &lw::LevelWidget::cellReleased, this, [this] { _document->end_stroke(); });
    connect(view, &lw::LevelWidget::exitRightClicked, this, &BoardTool::edit_exit_limit);
    connect(view, &lw::LevelWidget::spawnerRightClicked, this, &BoardTool::edit_spawner_patterns);
}

void BoardTool::edit_exit_limit(int x, int y) {
    dialogs::ExitCountDialog dialog(*_document, x, y, _dialog_parent);
    dialogs::prompts().run_dialog(dialog);
    // The board shows again whatever the answer.
    _view->update();
}

void BoardTool::edit_spawner_patterns() { show_spawner_pattern_dialog(*_document, _dialog_parent); }

} // namespace editor
