#include "app/main_window.h"

#include "app/action_table.h"
#include "app/board_tool.h"
#include "app/cloud_commands.h"
#include "app/document_guard.h"
#include "app/help_texts.h"
#include "app/level_problems.h"
#include "app/macos_help_menu.h"
#include "app/problem_commands.h"
#include "app/problems_panel.h"
#include "app/settings_commands.h"
#include "app/status_line.h"
#include "app/tool.h"
#include "app/tool_bar_style.h"
#include "app/window_fit.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "dialogs/browse_dialog.h"
#include "dialogs/edit_limits_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/win_condition_dialog.h"
#include "model/level_clear.h"
#include "model/level_document.h"
#include "model/level_file.h"
#include "model/level_size.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "view/letter_keys.h"
#include "view/level_view.h"
#include "view/palette_widget.h"
#include "view/view_scroll_area.h"
#include "view/zoom.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

using cell_types::CellType;
using dialogs::prompts;
namespace lw = level_widget;

namespace {

QString all_files() { return MainWindow::tr("All Files (*)"); }

} // namespace

MainWindow::MainWindow(std::unique_ptr<cloud_service::CredentialStore> credentials)
    : _document(new lw::LevelDocument(this)), _credentials(std::move(credentials)) {
    setWindowTitle(tr("Varnisk Level Editor"));
    if (!_credentials)
        _credentials = std::make_unique<cloud_service::SettingsFileStore>();
    _cloud.set_credentials(_credentials.get());
    dialogs::show_cloud_wait_notes(_cloud);
    _cloud_commands = new CloudCommands(_document, _cloud, this);
    _level_widget = new lw::LevelWidget(_document, this);
    _board_tool = new BoardTool(_level_widget, _document, _level_widget);
    // Named, so that scripts and tests find the parts of the window.
    _level_widget->setObjectName(QStringLiteral("level_view"));
    _board_tool->setObjectName(QStringLiteral("board_tool"));
    // Only the board scrolls: the palette below it stays in view.
    auto *pane = new QWidget(this);
    auto *pane_layout = new QVBoxLayout(pane);
    pane_layout->setContentsMargins(0, 0, 0, 0);
    pane_layout->setSpacing(0);
    _view_area = new lw::ViewScrollArea(_level_widget, pane);
    _palette = new lw::PaletteWidget(_level_widget, pane);
    _view_area->setObjectName(QStringLiteral("view_area"));
    _palette->setObjectName(QStringLiteral("palette"));
    pane_layout->addWidget(_view_area, 1);
    pane_layout->addWidget(_palette);
    setCentralWidget(pane);
    _status = new StatusLine(statusBar());
    _status->setObjectName(QStringLiteral("status_line"));
    connect(_level_widget, &lw::LevelWidget::hover_changed, this, &MainWindow::_update_status);
    connect(_level_widget, &lw::LevelWidget::currentItemChanged, this, &MainWindow::_update_status);
    connect(_document, &lw::LevelDocument::changed, this, &MainWindow::_update_status);
    connect(_board_tool, &BoardTool::note, this, &MainWindow::_show_note);
    connect(_document, &lw::LevelDocument::savedChanged, this, &MainWindow::_update_status);
    connect(_document, &lw::LevelDocument::filePathChanged, this, &MainWindow::_update_status);
    connect(_document, &lw::LevelDocument::tooLarge, this, &MainWindow::_note_too_large);
    _fit = new WindowFit(this, _level_widget, _view_area, _palette, _document);
    connect(_fit, &WindowFit::fitted, this, &MainWindow::_update_status);
    _guard = new DocumentGuard(_document, this);
    _guard->setObjectName(QStringLiteral("document_guard"));
    connect(_guard, &DocumentGuard::note, this, &MainWindow::_show_note);
    // A level opened from a file makes it the newest recent file.
    connect(_document, &lw::LevelDocument::loaded, this, [](const QString &path) {
        if (!path.isEmpty() && QFileInfo::exists(path))
            prefs::add_to_recent(path);
    });
    _build_problems_panel();
    _build_menus();
    connect(_document, &lw::LevelDocument::sizeChanged, this, &MainWindow::_update_window_size);
    _update_window_size();
    unset_macos_help_menu();
}

void MainWindow::set_credentials(std::unique_ptr<cloud_service::CredentialStore> credentials) {
    if (!credentials)
        return;
    _cloud.set_credentials(credentials.get());
    _credentials = std::move(credentials);
    _actions->refresh();
}

// The view goes before the document it shows.
MainWindow::~MainWindow() {
    _document->disconnect(this);
    delete _level_widget;
}

// The menus as one table: each command with its name, text, keys, what it runs and when it is
// enabled. Entries that open a dialog end in "…".
void MainWindow::_build_menus() {
    using lw::Turn;
    using Kind = BoardTool::Kind;
    QMenuBar *bar = menuBar();
    _actions = new ActionTable(this);
    const auto text = [](const QString &title) { return [title] { return title; }; };
    const auto keys = [](const char *shortcut) {
        return QList<QKeySequence>{QKeySequence(QLatin1String(shortcut))};
    };
    const auto command = [&](const char *name, const QString &title, void (MainWindow::*run)(),
                             QList<QKeySequence> shortcuts = {}) {
        return Command{name, text(title), std::move(shortcuts), [this, run] { (this->*run)(); }};
    };
    BoardTool *tools = _board_tool;
    const auto selection = [&](const char *name, const QString &title, void (BoardTool::*run)(),
                               QKeySequence::StandardKey key) {
        return Command{name, text(title), {QKeySequence(key)}, [tools, run] { (tools->*run)(); }};
    };
    const auto turn = [&](const char *name, Turn turn) {
        return Command{name,
                       text(BoardTool::turn_name(turn)),
                       {},
                       [tools, turn] { tools->turn(turn); },
                       [tools, turn] { return tools->can_turn(turn); }};
    };
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redo_keys.contains(lw::extra_redo_key()))
        redo_keys.append(lw::extra_redo_key());
    lw::LevelDocument *document = _document;

    _actions->add_menu(
        bar, tr("File"),
        {command("new", tr("New"), &MainWindow::_action_new, keys("Ctrl+N")),
         command("open", tr("Open…"), &MainWindow::_action_open, keys("Ctrl+O")),
         command("open_recent", tr("Open Recent…"), &MainWindow::_action_browse_recent),
         command("save", tr("Save"), &MainWindow::_action_save, keys("Ctrl+S")),
         command("save_as", tr("Save As…"), &MainWindow::_action_save_as, keys("Ctrl+Shift+S")),
         command("export_picture", tr("Export Picture…"), &MainWindow::_action_export_picture),
         separator(), command("quit", tr("Quit"), &MainWindow::_action_quit, keys("Ctrl+Q"))});

    _actions->add_menu(
        bar, tr("Edit"),
        {Command{"undo",
                 [document] {
                     const QString step = document->undo_text();
                     return step.isEmpty() ? tr("Undo") : tr("Undo %1").arg(step);
                 },
                 QKeySequence::keyBindings(QKeySequence::Undo), [document] { document->undo(); },
                 [document] { return document->can_undo(); }},
         Command{"redo",
                 [document] {
                     const QString step = document->redo_text();
                     return step.isEmpty() ? tr("Redo") : tr("Redo %1").arg(step);
                 },
                 redo_keys, [document] { document->redo(); },
                 [document] { return document->can_redo(); }},
         separator(),
         Command{"toggle_size",
                 [this] { return _size_menu_string(); },
                 {},
                 [this] { _action_toggle_size(); }},
         command("toggle_crosshairs", tr("Toggle Cross-Hairs"),
                 &MainWindow::_action_toggle_crosshairs),
         // Ctrl++ too, where the platform knows it as zooming in.
         command("zoom_in", tr("Zoom In"), &MainWindow::_action_zoom_in,
                 {QKeySequence(QStringLiteral("Ctrl+=")), QKeySequence(QKeySequence::ZoomIn)}),
         command("zoom_out", tr("Zoom Out"), &MainWindow::_action_zoom_out, keys("Ctrl+-")),
         command("zoom_reset", tr("Actual Size"), &MainWindow::_action_zoom_reset, keys("Ctrl+0")),
         command("zoom_fit", tr("Fit to Window"), &MainWindow::_action_zoom_fit, keys("Ctrl+9")),
         separator(), command("clear", tr("Clear All"), &MainWindow::_action_clear),
         command("clear_rocks", tr("Clear with rocks"), &MainWindow::_action_clear_rocks),
         command("clear_water", tr("Clear with water"), &MainWindow::_action_clear_water),
         command("clear_sand", tr("Clear with sand"), &MainWindow::_action_clear_sand),
         command("clear_mud", tr("Clear with mud"), &MainWindow::_action_clear_mud), separator(),
         selection("select_all", tr("Select All"), &BoardTool::select_all, QKeySequence::SelectAll),
         selection("cut", tr("Cut"), &BoardTool::cut, QKeySequence::Cut),
         selection("copy", tr("Copy"), &BoardTool::copy, QKeySequence::Copy),
         selection("paste", tr("Paste"), &BoardTool::paste, QKeySequence::Paste),
         selection("delete", tr("Delete"), &BoardTool::delete_selection, QKeySequence::Delete),
         separator(), turn("mirror_horizontally", Turn::MIRROR_HORIZONTALLY),
         turn("mirror_vertically", Turn::MIRROR_VERTICALLY), turn("rotate_180", Turn::ROTATE_180),
         turn("rotate_clockwise", Turn::ROTATE_CLOCKWISE),
         turn("rotate_counter_clockwise", Turn::ROTATE_COUNTER_CLOCKWISE)});

    // Tool shortcuts leave the letter keys, Tab and Space to the palette.
    const char *const tool_names[BoardTool::KIND_COUNT] = {"tool_paint", "tool_rectangle",
                                                           "tool_fill", "tool_select", "tool_pick"};
    std::vector<Command> tool_commands;
    for (int k = 0; k < BoardTool::KIND_COUNT; ++k) {
        const auto kind = static_cast<Kind>(k);
        Command tool{tool_names[k],
                     text(tools->tool(kind).name()),
                     {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + k))},
                     [tools, kind] { tools->set_kind(kind); }};
        tool.checked = [tools, kind] { return tools->kind() == kind; };
        tool_commands.push_back(std::move(tool));
    }
    _actions->add_menu(bar, tr("Tools"), std::move(tool_commands));
    QToolBar *tool_bar = addToolBar(tr("Tools"));
    tool_bar->setObjectName(QStringLiteral("tools"));
    tool_bar->setMovable(false);
    tool_bar->setStyle(new ToolBarStyle(tool_bar));
    for (const char *name : tool_names)
        tool_bar->addAction(_actions->action(name));

    Command panel;
    panel.existing = _problems_panel->toggleViewAction();
    _actions->add_menu(
        bar, tr("Options"),
        {command("grid16", tr("28×16 Grid"), &MainWindow::_action_grid16),
         command("grid14", tr("25×14 Grid"), &MainWindow::_action_grid14),
         command("grid9", tr("17×9 Grid"), &MainWindow::_action_grid9), separator(),
         command("edit_limits", tr("Edit Limits…"), &MainWindow::_action_edit_limits),
         command("spawner_pattern", tr("Spawner Pattern…"), &MainWindow::_action_spawner_pattern),
         command("win_condition", tr("Win Condition…"), &MainWindow::_action_win_condition),
         separator(), panel});

    _actions->add_menu(
        bar, tr("Recent"),
        {command("browse_recent", tr("Browse Recent…"), &MainWindow::_action_browse_recent),
         command("clear_missing_recent", tr("Clear Missing Recent…"),
                 &MainWindow::_action_clear_missing_recent),
         command("clear_all_recent", tr("Clear All Recent…"),
                 &MainWindow::_action_clear_all_recent)});

    // Unlinked, the Cloud menu offers linking only.
    const auto cloud = [this](Command entry, bool when_linked) {
        entry.shown = [this, when_linked] { return _cloud.user_id().isEmpty() != when_linked; };
        return entry;
    };
    _actions
        ->add_menu(
            bar, tr("Cloud"),
            {cloud(command("link_cloud", tr("Link to Cloud…"), &MainWindow::_action_link_cloud),
                   false),
             cloud(command("copy_to_cloud", tr("Copy Recent to Cloud…"),
                           &MainWindow::_action_copy_to_cloud),
                   true),
             cloud(command("save_cloud", tr("Save to Cloud…"), &MainWindow::_action_save_cloud),
                   true),
             cloud(command("browse_cloud", tr("Browse Cloud…"), &MainWindow::_action_browse_cloud),
                   true),
             cloud(
                 command("relink_cloud", tr("Re-link to Cloud…"), &MainWindow::_action_link_cloud),
                 true)})
        ->setObjectName(QStringLiteral("cloud_menu"));

    _actions->add_menu(
        bar, tr("Help"),
        {command("about", tr("About"), &MainWindow::_action_about),
         command("testing_help", tr("Testing Help"), &MainWindow::_action_testing_help),
         command("tips", tr("Tips"), &MainWindow::_action_tips),
         command("key_controls", tr("Key Controls"), &MainWindow::_action_key_controls)});

    // What the enabled states and texts follow.
    const auto refresh = [this] { _actions->refresh(); };
    connect(_document, &lw::LevelDocument::historyChanged, this, refresh);
    connect(_document, &lw::LevelDocument::sizeChanged, this, refresh);
    connect(_level_widget->zoom(), &lw::Zoom::changed, this, refresh);
    connect(tools, &BoardTool::selectionChanged, this, refresh);
    connect(tools, &BoardTool::kindChanged, this, refresh);
    connect(tools, &BoardTool::kindChanged, this, &MainWindow::_update_status);
    connect(_cloud_commands, &CloudCommands::linkChanged, this, refresh);
}

QString MainWindow::_size_menu_string() const {
    return _level_widget->cell_size() == cell_types::DEFAULT_CELL_SIZE
               ? tr("Use small grid size")
               : tr("Use default grid size");
}

void MainWindow::_update_window_size() { _fit->update_window_size(); }

void MainWindow::_update_status() {
    const QPoint cell = _level_widget->hover_cell();
    const lw::Level &level = _document->level();
    if (cell.x() < 0 || cell.x() >= _document->width() || cell.y() >= _document->height())
        _status->clear_cell();
    else
        _status->show_cell(cell.x(), cell.y(), level.grid[cell.x()][cell.y()],
                           level.overlay_grid[cell.x()][cell.y()]);
    _status->show_current(_level_widget->current_item());
    _status->show_tool(_board_tool->active().name());
    _status->show_board(_document->width(), _document->height());
    _status->show_file(_document->file_path(), _document->is_saved());
    _status->show_cell_size(_level_widget->cell_size());
}

void MainWindow::_action_zoom_in() { _level_widget->zoom()->zoom_in(); }
void MainWindow::_action_zoom_out() { _level_widget->zoom()->zoom_out(); }
void MainWindow::_action_zoom_reset() { _level_widget->zoom()->actual_size(); }
void MainWindow::_action_zoom_fit() { _fit->zoom_fit(); }

// Once shown, the window's frame is known: fit again with it.
void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        _fit->shown();
}

// Save is the default answer, so that Enter never throws work away; the caller goes on only
// when the level was saved or the user chose to discard it.
bool MainWindow::_confirm_discard() {
    if (_document->is_saved())
        return true;
    switch (prompts().message(this, QMessageBox::Question, tr("Unsaved Changes"),
                              tr("You have unsaved changes. Discard them?"),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Discard: return true;
    case QMessageBox::Save: return _save_level();
    default: return false;
    }
}

void MainWindow::_show_note(const QString &text) { statusBar()->showMessage(text, 15000); }

void MainWindow::_note_too_large(const QString &step) {
    _show_note(tr("%1 was not done: the level would be larger than %2 when saved.")
                   .arg(step, QLocale().formattedDataSize(lw::MAX_LEVEL_BYTES)));
}

void MainWindow::_action_quit() { close(); }

void MainWindow::closeEvent(QCloseEvent *event) {
    if (_confirm_discard())
        event->accept();
    else
        event->ignore();
}

// ---- File ----

// The default level on the board of the present size, without a file, with a fresh history.
void MainWindow::_action_new() {
    if (!_confirm_discard())
        return;
    _document->replace(lw::new_level(_document->level()._grid_size), QString(), true);
}

void MainWindow::_action_open() {
    if (!_confirm_discard())
        return;
    const QString path =
        prompts().open_file_name(this, tr("Open Level"), prefs::get_chooser_dir(), all_files());
    if (path.isEmpty())
        return;
    if (const lw::FileOutcome opened = _document->open(path); !opened) {
        dialogs::show_warning(this, tr("Error"), opened.message);
        return;
    }
    prefs::set_chooser_dir(QFileInfo(path).path());
    _update_window_size();
}

void MainWindow::_action_save() { _save_level(); }

void MainWindow::_action_save_as() { _save_level_as(); }

bool MainWindow::_save_level() {
    if (_document->file_path().isEmpty())
        return _save_level_as();
    return _save_to_file(_document->file_path());
}

bool MainWindow::_save_level_as() {
    const QString path =
        prompts().save_file_name(this, tr("Save Level"), prefs::get_chooser_dir(), all_files());
    if (path.isEmpty() || !_save_to_file(path))
        return false;
    prefs::set_chooser_dir(QFileInfo(path).path());
    prefs::add_to_recent(path);
    return true;
}

bool MainWindow::_save_to_file(const QString &path) {
    if (const lw::FileOutcome saved = _document->save(path); !saved) {
        dialogs::show_warning(this, tr("Error"), saved.message);
        return false;
    }
    if (const int errors = _problems->errors())
        _show_note(saved_with_errors_note(errors));
    return true;
}

void MainWindow::_action_export_picture() {
    if (export_picture(this, _document->level(), prefs::get_chooser_dir()))
        _show_note(tr("Picture exported."));
}

// ---- Problems ----

void MainWindow::_build_problems_panel() {
    _problems = new LevelProblems(_document, this);
    _problems->setObjectName(QStringLiteral("level_problems"));
    _problems_panel = new ProblemsPanel(_problems, this);
    _problems_panel->dock_into(this);
    connect(_problems_panel, &ProblemsPanel::cellsChosen, this, &MainWindow::_show_problem_cells);
    const auto show_count = [this] { _status->show_problems(int(_problems->problems().size())); };
    connect(_problems, &LevelProblems::problemsChanged, this, show_count);
    show_count();
}

void MainWindow::_show_problem_cells(const std::vector<QPoint> &cells) {
    _level_widget->set_highlight(cells);
    if (cells.empty())
        return;
    const int cs = _level_widget->cell_size();
    const QPoint first = cells.front();
    _view_area->ensureVisible(first.x() * cs + cs / 2, first.y() * cs + cs / 2, cs, cs);
}

// ---- Edit ----

void MainWindow::_action_toggle_size() {
    const bool is_default = _level_widget->cell_size() == cell_types::DEFAULT_CELL_SIZE;
    _level_widget->zoom()->set_cell_size(is_default ? cell_types::SMALL_CELL_SIZE
                                                    : cell_types::DEFAULT_CELL_SIZE);
}

void MainWindow::_action_toggle_crosshairs() {
    _level_widget->set_cross_hairs(!_level_widget->cross_hairs());
}

// A clear leaves the level without a file; undoing it brings the file back.
void MainWindow::_action_clear() {
    _document->edit(
        tr("Clear All"), [](lw::Level &level) { lw::clear_level(level); }, QString());
}

void MainWindow::_clear_with(CellType fill_type, const QString &step) {
    _document->edit(
        step, [fill_type](lw::Level &level) { lw::clear_with_content(level, fill_type); },
        QString());
}

void MainWindow::_clear_ground(CellType ground, const QString &step) {
    _document->edit(
        step, [ground](lw::Level &level) { lw::clear_with_ground(level, ground); }, QString());
}

void MainWindow::_action_clear_rocks() { _clear_with(CellType::ROCK, tr("Clear with rocks")); }
void MainWindow::_action_clear_water() { _clear_with(CellType::WATER, tr("Clear with water")); }
void MainWindow::_action_clear_sand() { _clear_ground(CellType::SAND, tr("Clear with sand")); }
void MainWindow::_action_clear_mud() { _clear_ground(CellType::MUD, tr("Clear with mud")); }

// ---- Options ----

void MainWindow::_resize_board(int size) {
    _document->edit(tr("Board Size"), [size](lw::Level &level) {
        lw::resize_grid(level, static_cast<lw::GridSize>(size));
    });
}

void MainWindow::_action_grid16() { _resize_board(static_cast<int>(lw::GridSize::MAX)); }
void MainWindow::_action_grid14() { _resize_board(static_cast<int>(lw::GridSize::MID)); }
void MainWindow::_action_grid9() { _resize_board(static_cast<int>(lw::GridSize::MIN)); }

void MainWindow::_action_edit_limits() {
    dialogs::EditLimitsDialog dialog(*_document, this);
    prompts().run_dialog(dialog);
}

void MainWindow::_action_spawner_pattern() { show_spawner_pattern_dialog(*_document, this); }

void MainWindow::_action_win_condition() {
    dialogs::WinConditionDialog dialog(*_document, this);
    prompts().run_dialog(dialog);
}

// ---- Recent ----

void MainWindow::_action_browse_recent() {
    dialogs::BrowseDialog dialog(false, _document->level()._grid_size, this);
    if (prompts().run_dialog(dialog) != QDialog::Accepted)
        return;
    const QString data = dialog.opened_data().value_or(QString());
    const QString name = dialog.opened_name().value_or(QString());
    if (data.isEmpty())
        return;
    if (const lw::FileOutcome check = lw::LevelDocument::check_text(data); !check) {
        dialogs::show_warning(this, tr("Error"), check.message);
        return;
    }
    if (!_confirm_discard())
        return;
    if (const lw::FileOutcome opened = _document->open_text(data, name, true); !opened) {
        dialogs::show_warning(this, tr("Error"), opened.message);
        return;
    }
    _update_window_size();
}

void MainWindow::_action_clear_missing_recent() {
    const QStringList missing = prefs::get_missing_recent_keys();
    if (missing.isEmpty()) {
        dialogs::show_information(this, tr("Done"), tr("No missing entries."));
        return;
    }
    prefs::clear_missing_recent(missing);
    dialogs::show_information(this, tr("Done"),
                              tr("Removed %1 missing entries.").arg(missing.size()));
}

void MainWindow::_action_clear_all_recent() {
    if (prompts().message(this, QMessageBox::Question, tr("Clear Recent"),
                          tr("Clear all recent files?"),
                          QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes)
        prefs::clear_recent();
}

// ---- Cloud ----

void MainWindow::_action_link_cloud() { _cloud_commands->link(); }

void MainWindow::_action_save_cloud() { _cloud_commands->save(); }

void MainWindow::_action_browse_cloud() {
    if (_cloud_commands->browse([this] { return _confirm_discard(); }))
        _update_window_size();
}

void MainWindow::_action_copy_to_cloud() { _cloud_commands->copy_recent(); }

// ---- Help ----

void MainWindow::_action_about() { dialogs::show_information(this, tr("About"), about_text()); }

void MainWindow::_action_testing_help() {
    dialogs::show_information(this, tr("Testing Help"), testing_help_text(local_ipv4_address()));
}

void MainWindow::_action_tips() { dialogs::show_information(this, tr("Tips"), tips_text()); }

void MainWindow::_action_key_controls() {
    dialogs::show_information(this, tr("Key Controls"), key_controls_text());
}

} // namespace editor
