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

// The problems of one file of a folder, as a check of the whole folder found them; a file that
// is no level has none but says why in `not_level`.
struct FileProblems {
    QString path;
    std::vector<level_widget::Problem> problems;
    QString not_level;
};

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
    // side; hidden below the board at first) and keeps that in the settings from now on.
    void dock_into(QMainWindow *window, prefs::Settings &settings);

    // Lists the problems of a folder's files below the level's own, one group a file, until the
    // next call.
    void show_files(const std::vector<FileProblems> &files);

Q_SIGNALS:
    // A problem was chosen (its cells; empty for a problem of the whole level), or the chosen
    // one went away (no cells).
    void cellsChosen(const std::vector<QPoint> &cells);
    // A file of the folder's groups, or one of its problems, was activated.
    void fileChosen(const QString &path);

private:
    void _make_list();
    void _refill();
    void _choose();
    void _add_files();

    LevelProblems *_problems;
    QTreeWidget *_list = nullptr;
    std::vector<FileProblems> _files;
};

} // namespace editor
