// The editor's one window: it hosts the level view, the palette, the status line and the
// Problems panel, and runs the file, edit, options and help commands. It holds the open levels
// (app/document_set.h), one tab each, and points its one view, palette and status line at the
// current one. Its menus are built from one table (app/window_menus.h), the cloud commands and
// the window's fitting live in units of their own.
#pragma once

#include "app/cloud_commands.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "model/level_state.h"
#include "view/cell_images.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QTabBar;

namespace dialogs {
struct Prompts;
}

namespace prefs {
class Settings;
}

namespace level_widget {
class LevelDocument;
class LevelWidget;
class PaletteWidget;
class ViewScrollArea;
} // namespace level_widget

namespace editor {

class ActionTable;
class BoardTool;
class SelectionCommands;
class DocumentGuard;
class DocumentSet;
class FolderPanel;
class FocusCycle;
class LevelProblems;
struct OpenLevel;
class ProblemsPanel;
class StatusLine;
class WindowFit;

class MainWindow : public QMainWindow {
    Q_OBJECT
    friend void build_window_menus(MainWindow &window);

public:
    // The window reads and writes its settings in `settings` and asks and reports through
    // `prompts`, both of which outlive it. The cloud user id is kept in `credentials`; without
    // one, in the settings file. The view, the palette, the previews and the pictures draw the
    // cells with `images`, which outlive the window too.
    MainWindow(prefs::Settings &settings, const dialogs::Prompts &prompts,
               std::unique_ptr<cloud_service::CredentialStore> credentials = nullptr,
               const level_widget::CellImages &images = level_widget::default_cell_images());
    ~MainWindow() override;
    // Keeps the cloud user id in `credentials` from now on (read from it at once), for a store
    // that is chosen once the window is up: asking the platform's store may take a while.
    void set_credentials(std::unique_ptr<cloud_service::CredentialStore> credentials);

    // The level being edited (the current tab's), its file and its history.
    level_widget::LevelDocument *document() const;
    // Every open level, one tab each, and which one is current.
    DocumentSet *documents() const { return _documents; }
    // Opens each level file in a tab of its own, or switches to the tab that already holds it;
    // the last one opened becomes current. An untouched Untitled level's tab is reused. A file
    // that cannot be opened is reported with the usual message and the others still open.
    void open_files(const QStringList &paths);
    // The window's client of the cloud service, which its dialogs and commands use.
    cloud_service::CloudClient &cloud() { return _cloud; }

    // The cloud level the edited level came from or was last saved as.
    using CloudOrigin = CloudCommands::Origin;
    CloudOrigin cloud_origin() const;

    // The editor's view of the level: the board, with the palette below it.
    level_widget::LevelWidget *view() const { return _level_widget; }
    // Offers the recovery copies that an editor killed or crashed left behind, each one the
    // user restores in a tab of its own (an untouched Untitled level's tab is reused). Gives
    // true when a copy was restored.
    bool offer_recovery();
    // The areas that F6 and Shift+F6 go round: the board, the palette, the Problems panel; a
    // panel of the window's adds itself with FocusCycle::add.
    FocusCycle *focus_cycle() const { return _focus_cycle; }
    // Opens level files that another start of the editor handed over, and comes to the front.
    void open_handed_files(const QStringList &paths);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Level files dropped on the window open in tabs.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    level_widget::LevelWidget *_level_widget;
    // The editing tools on the view, the selection and the commands on it.
    BoardTool *_board_tool;
    SelectionCommands *_selection_commands;
    // The board's scroll area, and the palette below it.
    level_widget::ViewScrollArea *_view_area;
    level_widget::PaletteWidget *_palette;
    StatusLine *_status;
    // The current level's problems, listed in the dockable Problems panel.
    ProblemsPanel *_problems_panel;
    // The menus, the Tools tool bar and every command's enabled state, from one table.
    ActionTable *_actions = nullptr;

    QString _size_menu_string() const;
    void _update_window_size();
    // The unsaved-changes question for the current level; true when it may go.
    bool _confirm_discard();
    // Quitting: the question for the one unsaved level, or one list of them all.
    bool _confirm_quit();
    // Gives the per-level parts to a new document of the set.
    void _equip(OpenLevel &level);
    bool _is_current(const level_widget::LevelDocument *document) const;
    // The view, tools, panel and status line follow the current level.
    void _follow_current();
    // The level a file, a browser or a recovery copy opens into: the current one when it is an
    // untouched Untitled level, else a new tab, made current.
    void _open_target();
    // Takes away the tab _open_target() added when nothing was opened into it after all.
    void _drop_unused_target(int count_before);
    // The tab bar above the board, made when a second level opens; hidden with one.
    void _update_tabs();
    void _action_close_tab();
    void _action_next_tab();
    void _action_previous_tab();
    // A short note at the foot of the window.
    void _show_note(const QString &text);
    void _action_quit();

    // File
    void _action_new();
    void _action_open();
    void _action_save();
    void _action_save_as();
    // Save and Save As; true when the level was written.
    bool _save_level();
    bool _save_level_as();
    bool _save_to_file(const QString &path);
    void _action_export_picture();
    // File › Open Folder…: the folder panel, made at its first use.
    void _action_open_folder();
    FolderPanel *_folder_panel_made();
    FolderPanel *_folder_panel = nullptr;
    // Outlines the cells of the chosen problem and scrolls them into view.
    void _show_problem_cells(const std::vector<QPoint> &cells);

    // Edit
    void _action_toggle_size();
    void _action_toggle_crosshairs();
    void _action_zoom_in();
    void _action_zoom_out();
    void _action_zoom_reset();
    void _action_zoom_fit();
    // Shows the cell under the pointer, the current item and the board size.
    void _update_status();
    void _action_clear();
    void _action_clear_rocks();
    void _action_clear_water();
    void _action_clear_sand();
    void _action_clear_mud();
    void _clear_with(cell_types::CellType fill_type, const QString &step);

    // Options
    void _action_grid16();
    void _action_grid14();
    void _action_grid9();
    void _action_edit_limits();
    void _action_spawner_pattern();
    void _action_win_condition();

    // Recent
    void _action_browse_recent();
    void _action_clear_missing_recent();
    void _action_clear_all_recent();

    // Cloud
    void _action_link_cloud();
    void _action_save_cloud();
    void _action_browse_cloud();
    void _action_copy_to_cloud();

    // Help
    void _action_about();
    void _action_testing_help();
    void _action_tips();
    void _action_key_controls();

    prefs::Settings &_settings;
    const dialogs::Prompts &_prompts;
    const level_widget::CellImages &_images;
    std::unique_ptr<cloud_service::CredentialStore> _credentials;
    cloud_service::CloudClient _cloud;
    DocumentSet *_documents = nullptr;
    QTabBar *_tabs = nullptr;
    void _clear_ground(cell_types::CellType ground, const QString &step);
    void _resize_board(int size);
    // The status note on an edit that the size bound refused.
    void _note_too_large(const QString &step);
    void _build_problems_panel();

    // The window's size around the board, and the zoom.
    WindowFit *_fit;
    FocusCycle *_focus_cycle;
};

} // namespace editor
