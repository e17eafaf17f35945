// The Problems panel: a dockable list of the level's problems, each with its severity, its
// message and where it is. Choosing one tells which cells to outline.
#pragma once

#include "model/level_checks.h"

#include <QDockWidget>

#include <vector>

class QMainWindow;

namespace prefs {
class Settings;
}
class QTreeWidget;

namespace editor {

class LevelProblems;

class ProblemsPanel : public QDockWidget {
    Q_OBJECT

public:
    ProblemsPanel(LevelProblems *problems, QWidget *parent = nullptr);
    // Lists the problems of another level from now on.
    void set_problems(LevelProblems *problems);

    // The list, made when the panel is first shown or asked for it: a panel that stays hidden
    // costs nothing at start.
    QTreeWidget *list();

    void setVisible(bool visible) override;

    // Docks the panel into the window as it was left at the last start (shown or not, on which
    // side; hidden on the right at first) and keeps that in the settings from now on.
    void dock_into(QMainWindow *window, prefs::Settings &settings);

Q_SIGNALS:
    // A problem was chosen (its cells; empty for a problem of the whole level), or the chosen
    // one went away (no cells).
    void cellsChosen(const std::vector<QPoint> &cells);

private:
    void _make_list();
    void _refill();
    void _choose();

    LevelProblems *_problems;
    QTreeWidget *_list = nullptr;
};

} // namespace editor
