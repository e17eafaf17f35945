#include "app/main_window.h"

#include "app/action_table.h"
#include "app/board_tool.h"
#include "app/cloud_commands.h"
#include "app/document_guard.h"
#include "app/focus_cycle.h"
#include "app/help_texts.h"
#include "app/level_problems.h"
#include "app/macos_help_menu.h"
#include "app/problem_commands.h"
#include "app/problems_panel.h"
#include "app/selection_commands.h"
#include "app/settings_commands.h"
#include "app/status_line.h"
#include "app/tool.h"
#include "app/window_fit.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "dialogs/browse_dialog.h"
#include "dialogs/edit_limits_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/win_condition_dialog.h"
#include "model/level_clear.h"
#include "model/level_document.h"
#include "model/level_size.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "view/level_view.h"
#include "view/palette_widget.h"
#include "view/view_scroll_area.h"
#include "view/zoom.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLocale>
#include <QShowEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editor {

using cell_types::CellType;
namespace lw = level_widget;

namespace {

QString all_files() { return MainWindow::tr("All Files (*)"); }

} // namespace

MainWindow::MainWindow(prefs::Settings &settings, const dialogs::Prompts &prompts,
                       std::unique_ptr<cloud_service::CredentialStore> credentials,
                       const lw::CellImages &images)
    : _settings(settings), _prompts(prompts), _images(images),
      _document(new lw::LevelDocument(this)), _credentials(std::move(credentials)) {
    setWindowTitle(tr("Varnisk Level Editor"));
    if (!_credentials)
        _credentials = std::make_unique<cloud_service::SettingsFileStore>(_settings);
    _cloud.set_credentials(_credentials.get());
    dialogs::show_cloud_wait_notes(_cloud, _prompts);
    _cloud_commands = new CloudCommands(_document, _cloud, _settings, _prompts, this, _images);
    _level_widget = new lw::LevelWidget(_document, this, _settings.get_cell_size(), _images);
    _board_tool = new BoardTool(_level_widget, _document, _prompts, _level_widget);
    // Named, so that scripts and tests find the parts of the window.
    _level_widget->setObjectName(QStringLiteral("level_view"));
    _board_tool->setObjectName(QStringLiteral("board_tool"));
    _selection_commands = new SelectionCommands(*_board_tool);
    // Only the board scrolls: the palette below it stays in view.
    auto *pane = new QWidget(this);
    auto *pane_layout = new QVBoxLayout(pane);
    pane_layout->setContentsMargins(0, 0, 0, 0);
    pane_layout->setSpacing(0);
    _view_area = new lw::ViewScrollArea(_level_widget, pane);
    _palette = new lw::PaletteWidget(_level_widget, _board_tool->brush(), pane);
    _view_area->setObjectName(QStringLiteral("view_area"));
    _palette->setObjectName(QStringLiteral("palette"));
    pane_layout->addWidget(_view_area, 1);
    pane_layout->addWidget(_palette);
    setCentralWidget(pane);
    _status = new StatusLine(statusBar());
    _status->setObjectName(QStringLiteral("status_line"));
    connect(_level_widget, &lw::LevelWidget::hoverChanged, this, &MainWindow::_update_status);
    connect(_level_widget, &lw::LevelWidget::cursorMoved, this, &MainWindow::_update_status);
    connect(_board_tool->brush(), &lw::Brush::itemChanged, this, &MainWindow::_update_status);
    connect(_document, &lw::LevelDocument::changed, this, &MainWindow::_update_status);
    connect(_selection_commands, &SelectionCommands::note, this, &MainWindow::_show_note);
    connect(_document, &lw::LevelDocument::savedChanged, this, &MainWindow::_update_status);
    connect(_document, &lw::LevelDocument::filePathChanged, this, &MainWindow::_update_status);
    connect(_document, &lw::LevelDocument::tooLarge, this, &MainWindow::_note_too_large);
    _fit = new WindowFit(this, _level_widget, _view_area, _palette, _document, _settings);
    connect(_fit, &WindowFit::fitted, this, &MainWindow::_update_status);
    _guard = new DocumentGuard(_document, _prompts, this);
    _guard->setObjectName(QStringLiteral("document_guard"));
    connect(_guard, &DocumentGuard::note, this, &MainWindow::_show_note);
    // A level opened from a file makes it the newest recent file.
    connect(_document, &lw::LevelDocument::loaded, this, [this](const QString &path) {
        if (!path.isEmpty() && QFileInfo::exists(path))
            prefs::add_to_recent(_settings, path);
    });
    _build_problems_panel();
    _focus_cycle = new FocusCycle(this, _level_widget);
    _focus_cycle->add([this] { return _palette; });
    _focus_cycle->add([this]() -> QWidget * {
        return _problems_panel->isVisible() ? _problems_panel->list() : nullptr;
    });
    // Declared with the window as its friend (app/window_menus.h).
    build_window_menus(*this);
    connect(_document, &lw::LevelDocument::sizeChanged, this, &MainWindow::_update_window_size);
    _update_window_size();
    unset_macos_help_menu();
}

void MainWindow::offer_recovery() { _guard->offer_recovery(); }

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

QString MainWindow::_size_menu_string() const {
    return _level_widget->cell_size() == cell_types::DEFAULT_CELL_SIZE
               ? tr("Use small grid size")
               : tr("Use default grid size");
}

void MainWindow::_update_window_size() { _fit->update_window_size(); }

void MainWindow::_update_status() {
    const QPoint cell = _level_widget->pointed_cell();
    const lw::Level &level = _document->level();
    if (cell.x() < 0 || cell.x() >= _document->width() || cell.y() >= _document->height())
        _status->clear_cell();
    else
        _status->show_cell(cell.x(), cell.y(), level.grid[cell.x()][cell.y()],
                           level.overlay_grid[cell.x()][cell.y()]);
    _status->show_current(_board_tool->item());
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
    switch (_prompts.message(this, QMessageBox::Question, tr("Unsaved Changes"),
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
        _prompts.open_file_name(this, tr("Open Level"), _settings.get_chooser_dir(), all_files());
    if (path.isEmpty())
        return;
    if (const lw::FileOutcome opened = _document->open(path); !opened) {
        _prompts.show_warning(this, tr("Error"), opened.message);
        return;
    }
    _settings.set_chooser_dir(QFileInfo(path).path());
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
        _prompts.save_file_name(this, tr("Save Level"), _settings.get_chooser_dir(), all_files());
    if (path.isEmpty() || !_save_to_file(path))
        return false;
    _settings.set_chooser_dir(QFileInfo(path).path());
    prefs::add_to_recent(_settings, path);
    return true;
}

bool MainWindow::_save_to_file(const QString &path) {
    if (const lw::FileOutcome saved = _document->save(path); !saved) {
        _prompts.show_warning(this, tr("Error"), saved.message);
        return false;
    }
    if (const int errors = _problems->errors())
        _show_note(saved_with_errors_note(errors));
    return true;
}

void MainWindow::_action_export_picture() {
    if (export_picture(_prompts, this, _document->level(), _settings.get_chooser_dir(), _images))
        _show_note(tr("Picture exported."));
}

// ---- Problems ----

void MainWindow::_build_problems_panel() {
    _problems = new LevelProblems(_document, this);
    _problems->setObjectName(QStringLiteral("level_problems"));
    _problems_panel = new ProblemsPanel(_problems, this);
    _problems_panel->dock_into(this, _settings);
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
    _prompts.run_dialog(dialog);
}

void MainWindow::_action_spawner_pattern() {
    show_spawner_pattern_dialog(*_document, _prompts, this);
}

void MainWindow::_action_win_condition() {
    dialogs::WinConditionDialog dialog(*_document, _prompts, this);
    _prompts.run_dialog(dialog);
}

// ---- Recent ----

void MainWindow::_action_browse_recent() {
    dialogs::BrowseDialog dialog(false, _document->level()._grid_size, _prompts, this, nullptr,
                                 &_settings, _images);
    if (_prompts.run_dialog(dialog) != QDialog::Accepted)
        return;
    const QString data = dialog.opened_data().value_or(QString());
    const QString name = dialog.opened_name().value_or(QString());
    if (data.isEmpty())
        return;
    if (const lw::FileOutcome check = lw::LevelDocument::check_text(data); !check) {
        _prompts.show_warning(this, tr("Error"), check.message);
        return;
    }
    if (!_confirm_discard())
        return;
    if (const lw::FileOutcome opened = _document->open_text(data, name, true); !opened) {
        _prompts.show_warning(this, tr("Error"), opened.message);
        return;
    }
    _update_window_size();
}

void MainWindow::_action_clear_missing_recent() {
    const QStringList missing = prefs::get_missing_recent_keys(_settings);
    if (missing.isEmpty()) {
        _prompts.show_information(this, tr("Done"), tr("No missing entries."));
        return;
    }
    prefs::clear_missing_recent(_settings, missing);
    _prompts.show_information(this, tr("Done"),
                              tr("Removed %1 missing entries.").arg(missing.size()));
}

void MainWindow::_action_clear_all_recent() {
    if (_prompts.message(this, QMessageBox::Question, tr("Clear Recent"),
                         tr("Clear all recent files?"),
                         QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes)
        prefs::clear_recent(_settings);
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

void MainWindow::_action_about() { _prompts.show_information(this, tr("About"), about_text()); }

void MainWindow::_action_testing_help() {
    _prompts.show_information(this, tr("Testing Help"), testing_help_text(local_ipv4_address()));
}

void MainWindow::_action_tips() { _prompts.show_information(this, tr("Tips"), tips_text()); }

void MainWindow::_action_key_controls() {
    _prompts.show_information(this, tr("Key Controls"), key_controls_text());
}

} // namespace editor
