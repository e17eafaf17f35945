// The editor's one window: the level view, the menu bar and every command behind it. It owns
// the editor's one level document.
#pragma once

#include "model/level_state.h"

#include <QMainWindow>

#include <optional>

class QMenu;

namespace level_widget {
class LevelDocument;
class LevelWidget;
class ViewScrollArea;
} // namespace level_widget

namespace editor {

class BoardTool;
class DocumentGuard;
class StatusLine;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // The level being edited, its file and its history.
    level_widget::LevelDocument *document() const { return _document; }

    level_widget::LevelWidget *_level_widget;
    // The editing tools on the view, the selection and the commands on it.
    BoardTool *_board_tool;
    // Recovery copies of the level and the watch on its file.
    DocumentGuard *_guard;
    level_widget::ViewScrollArea *_view_area;
    StatusLine *_status;
    QAction *_undo_action = nullptr;
    QAction *_redo_action = nullptr;
    QAction *_size_action = nullptr;
    QMenu *_cloud_menu = nullptr;
    QList<QAction *> _turn_actions;

    QAction *_add_action(QMenu *menu, const QString &title, void (MainWindow::*command)(),
                         const QString &shortcut = QString());
    void _build_menus();
    // The Tools menu and the tool bar above the board, and the selection commands of `edit`.
    void _build_tool_menus(QMenu *edit);
    void _update_turn_actions();
    QString _size_menu_string() const;
    void _update_window_size();
    bool _confirm_discard();
    // A short note at the foot of the window.
    void _show_note(const QString &text);
    void _action_quit();

    // File
    void _action_open();
    void _action_save();
    void _action_save_as();
    bool _save_to_file(const QString &path);

    // Edit
    void _update_undo_actions();
    void _action_toggle_size();
    void _action_toggle_crosshairs();
    void _action_zoom_in();
    void _action_zoom_out();
    void _action_zoom_reset();
    // Sets the cell size, keeps it in the settings and fits the window to it.
    void _zoom_to(int cell_size);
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
    void _update_cloud_menu();
    void _action_link_cloud();
    void _action_save_cloud();
    void _action_browse_cloud();
    void _action_copy_to_cloud();

    // Help
    void _action_about();
    void _action_testing_help();
    void _action_tips();
    void _action_key_controls();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    level_widget::LevelDocument *_document;
    void _clear_ground(cell_types::CellType ground, const QString &step);
    void _resize_board(int size);
    // The level that level text describes, or nothing after reporting a failure. The document
    // is not touched either way.
    std::optional<level_widget::Level> _load_level(const QString &data);
    void _unset_macos_help_menu();

    bool _fitted_with_frame = false;
};

} // namespace editor
