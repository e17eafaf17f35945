// Turns what the user does on the level view into edits of the document: presses and drags into
// strokes, a right-click on an exit or a spawner into its dialog.
#pragma once

#include <QObject>

class QWidget;

namespace level_widget {
class LevelDocument;
class LevelWidget;
} // namespace level_widget

namespace editor {

class BoardTool : public QObject {
    Q_OBJECT

public:
    // Dialogs open over `dialog_parent`; the tool belongs to the view.
    BoardTool(level_widget::LevelWidget *view, level_widget::LevelDocument *document,
              QWidget *dialog_parent);

private:
    void edit_exit_limit(int x, int y);
    void edit_spawner_patterns();

    level_widget::LevelWidget *_view;
    level_widget::LevelDocument *_document;
    QWidget *_dialog_parent;
};

} // namespace editor
