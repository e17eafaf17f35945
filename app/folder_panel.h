// The folder panel: a dockable list of the level files of one folder, each with a small picture
// of its board, its name, board size and counts of errors and warnings, sortable by name, date
// and problems and filtered by a search field. Double-clicking a level asks the window to open
// it; a file that is no level is opened only after a question. Check All gathers the problems
// of every file for the Problems panel.
#pragma once

#include "app/problems_panel.h"

#include <QDockWidget>

#include <vector>

class QComboBox;
class QLineEdit;
class QListView;
class QMainWindow;
class QModelIndex;
class QSortFilterProxyModel;

namespace dialogs {
struct Prompts;
}

namespace prefs {
class Settings;
}

namespace level_widget {
class CellImages;
class LevelFolderModel;
} // namespace level_widget

namespace editor {

class FolderPanel : public QDockWidget {
    Q_OBJECT

public:
    FolderPanel(prefs::Settings &settings, const dialogs::Prompts &prompts,
                const level_widget::CellImages &images, QWidget *parent = nullptr);

    // Whether the panel was shown with a folder when the editor last stopped.
    static bool remembered(const prefs::Settings &settings);

    // Docks the panel into the window where it was left (on the left at first), lists the
    // remembered folder and shows it as it was left; keeps both in the settings from now on.
    void dock_into(QMainWindow *window);

    // Lists the folder (remembered for the next start) and shows the panel.
    void show_folder(const QString &folder);

    // Asks the window to open the file; one that the panel lists as no level only after a
    // question (No preselected). A file the panel does not list is asked for as it is.
    void open_file(const QString &path);

    level_widget::LevelFolderModel *model() const { return _model; }
    QListView *list() const { return _list; }

    // The order of the list.
    enum class Order { NAME, DATE, PROBLEMS };

Q_SIGNALS:
    // A level file is to be opened (or its tab made current).
    void openRequested(const QString &path);
    // Check All: the problems of every file that has any, by file name.
    void checked(const std::vector<FileProblems> &files);

private:
    void _activate(const QModelIndex &index);
    void _order(int choice);
    void _check_all();
    void _report_all();

    prefs::Settings &_settings;
    const dialogs::Prompts &_prompts;
    level_widget::LevelFolderModel *_model;
    QSortFilterProxyModel *_sorted;
    QLineEdit *_search;
    QComboBox *_order_choice;
    QListView *_list;
    bool _check_waiting = false;
};

} // namespace editor
