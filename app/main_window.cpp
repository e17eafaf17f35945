#include "app/main_window.h"

#include "app/board_tool.h"
#include "app/document_guard.h"
#include "app/help_texts.h"
#include "app/level_problems.h"
#include "app/problem_commands.h"
#include "app/problems_panel.h"
#include "app/settings_commands.h"
#include "app/status_line.h"
#include "app/tool.h"
#include "app/tool_bar_style.h"
#include "cloud/cloud_history.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "dialogs/browse_dialog.h"
#include "dialogs/edit_limits_dialog.h"
#include "dialogs/level_name_dialog.h"
#include "dialogs/link_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/win_condition_dialog.h"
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
#include <exception>

#ifdef Q_OS_MACOS
#include <dlfcn.h>
#endif

namespace editor {

using cell_types::CellType;
using dialogs::prompts;
namespace lw = level_widget;

namespace {

QString all_files() { return MainWindow::tr("All Files (*)"); }

// Room kept for the title bar and frame of a window not yet shown, whose frame is not known.
const QSize FRAME_ALLOWANCE(16, 40);

} // namespace

MainWindow::MainWindow(std::unique_ptr<cloud_service::CredentialStore> credentials)
    : _document(new lw::LevelDocument(this)), _credentials(std::move(credentials)) {
    setWindowTitle(tr("Varnisk Level Editor"));
    if (!_credentials)
        _credentials = std::make_unique<cloud_service::SettingsFileStore>();
    _cloud.set_credentials(_credentials.get());
    dialogs::show_cloud_wait_notes(_cloud);
    // Another level in the window has no cloud level behind it (yet).
    connect(_document, &lw::LevelDocument::historyReset, this,
            [this] { _cloud_origin = CloudOrigin(); });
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
    connect(_level_widget->zoom(), &lw::Zoom::changed, this, &MainWindow::_zoom_changed);
    connect(_level_widget, &lw::LevelWidget::zoom_requested, this, &MainWindow::_zoom_around);
    _guard = new DocumentGuard(_document, this);
    _guard->setObjectName(QStringLiteral("document_guard"));
    connect(_guard, &DocumentGuard::note, this, &MainWindow::_show_note);
    _build_problems_panel();
    _build_menus();
    connect(_document, &lw::LevelDocument::sizeChanged, this, &MainWindow::_update_window_size);
    connect(_document, &lw::LevelDocument::historyChanged, this, &MainWindow::_update_undo_actions);
    _update_undo_actions();
    _update_window_size();
    _unset_macos_help_menu();
}

void MainWindow::set_credentials(std::unique_ptr<cloud_service::CredentialStore> credentials) {
    if (!credentials)
        return;
    _cloud.set_credentials(credentials.get());
    _credentials = std::move(credentials);
    _update_cloud_menu();
}

// The view goes before the document it shows.
MainWindow::~MainWindow() {
    _document->disconnect(this);
    delete _level_widget;
}

QAction *MainWindow::_add_action(QMenu *menu, const char *name, const QString &title,
                                 void (MainWindow::*command)(), const QString &shortcut) {
    QAction *action = menu->addAction(title);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, command);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    return action;
}

void MainWindow::_build_menus() {
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(tr("File"));
    _add_action(file, "new", tr("New"), &MainWindow::_action_new, QStringLiteral("Ctrl+N"));
    _add_action(file, "open", tr("Open…"), &MainWindow::_action_open, QStringLiteral("Ctrl+O"));
    _add_action(file, "open_recent", tr("Open Recent…"), &MainWindow::_action_browse_recent);
    _add_action(file, "save", tr("Save"), &MainWindow::_action_save, QStringLiteral("Ctrl+S"));
    _add_action(file, "save_as", tr("Save As…"), &MainWindow::_action_save_as,
                QStringLiteral("Ctrl+Shift+S"));
    _add_action(file, "export_picture", tr("Export Picture…"), &MainWindow::_action_export_picture);
    file->addSeparator();
    _add_action(file, "quit", tr("Quit"), &MainWindow::_action_quit, QStringLiteral("Ctrl+Q"));

    QMenu *edit = bar->addMenu(tr("Edit"));
    _undo_action = edit->addAction(tr("Undo"));
    _undo_action->setObjectName(QStringLiteral("undo"));
    _undo_action->setShortcuts(QKeySequence::Undo);
    connect(_undo_action, &QAction::triggered, _document, &lw::LevelDocument::undo);
    _redo_action = edit->addAction(tr("Redo"));
    _redo_action->setObjectName(QStringLiteral("redo"));
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redo_keys.contains(lw::extra_redo_key()))
        redo_keys.append(lw::extra_redo_key());
    _redo_action->setShortcuts(redo_keys);
    connect(_redo_action, &QAction::triggered, _document, &lw::LevelDocument::redo);
    edit->addSeparator();
    _size_action =
        _add_action(edit, "toggle_size", _size_menu_string(), &MainWindow::_action_toggle_size);
    _add_action(edit, "toggle_crosshairs", tr("Toggle Cross-Hairs"),
                &MainWindow::_action_toggle_crosshairs);
    QAction *zoom_in = _add_action(edit, "zoom_in", tr("Zoom In"), &MainWindow::_action_zoom_in,
                                   QStringLiteral("Ctrl+="));
    // Ctrl++ too, where the platform knows it as zooming in.
    zoom_in->setShortcuts({QKeySequence(QStringLiteral("Ctrl+=")), QKeySequence::ZoomIn});
    _add_action(edit, "zoom_out", tr("Zoom Out"), &MainWindow::_action_zoom_out,
                QStringLiteral("Ctrl+-"));
    _add_action(edit, "zoom_reset", tr("Actual Size"), &MainWindow::_action_zoom_reset,
                QStringLiteral("Ctrl+0"));
    _add_action(edit, "zoom_fit", tr("Fit to Window"), &MainWindow::_action_zoom_fit,
                QStringLiteral("Ctrl+9"));
    edit->addSeparator();
    _add_action(edit, "clear", tr("Clear All"), &MainWindow::_action_clear);
    _add_action(edit, "clear_rocks", tr("Clear with rocks"), &MainWindow::_action_clear_rocks);
    _add_action(edit, "clear_water", tr("Clear with water"), &MainWindow::_action_clear_water);
    _add_action(edit, "clear_sand", tr("Clear with sand"), &MainWindow::_action_clear_sand);
    _add_action(edit, "clear_mud", tr("Clear with mud"), &MainWindow::_action_clear_mud);
    _build_tool_menus(edit);

    QMenu *options = bar->addMenu(tr("Options"));
    _add_action(options, "grid16", tr("28×16 Grid"), &MainWindow::_action_grid16);
    _add_action(options, "grid14", tr("25×14 Grid"), &MainWindow::_action_grid14);
    _add_action(options, "grid9", tr("17×9 Grid"), &MainWindow::_action_grid9);
    options->addSeparator();
    _add_action(options, "edit_limits", tr("Edit Limits…"), &MainWindow::_action_edit_limits);
    _add_action(options, "spawner_pattern", tr("Spawner Pattern…"),
                &MainWindow::_action_spawner_pattern);
    _add_action(options, "win_condition", tr("Win Condition…"), &MainWindow::_action_win_condition);
    options->addSeparator();
    options->addAction(_problems_panel->toggleViewAction());

    QMenu *recent = bar->addMenu(tr("Recent"));
    _add_action(recent, "browse_recent", tr("Browse Recent…"), &MainWindow::_action_browse_recent);
    _add_action(recent, "clear_missing_recent", tr("Clear Missing Recent…"),
                &MainWindow::_action_clear_missing_recent);
    _add_action(recent, "clear_all_recent", tr("Clear All Recent…"),
                &MainWindow::_action_clear_all_recent);

    _cloud_menu = bar->addMenu(tr("Cloud"));
    _cloud_menu->setObjectName(QStringLiteral("cloud_menu"));
    _update_cloud_menu();

    QMenu *help = bar->addMenu(tr("Help"));
    _add_action(help, "about", tr("About"), &MainWindow::_action_about);
    _add_action(help, "testing_help", tr("Testing Help"), &MainWindow::_action_testing_help);
    _add_action(help, "tips", tr("Tips"), &MainWindow::_action_tips);
    _add_action(help, "key_controls", tr("Key Controls"), &MainWindow::_action_key_controls);
}

QString MainWindow::_size_menu_string() const {
    return _level_widget->cell_size() == cell_types::DEFAULT_CELL_SIZE
               ? tr("Use small grid size")
               : tr("Use default grid size");
}

void MainWindow::_fit_widgets() {
    _level_widget->_update_size();
    _palette->update_size();
    _view_area->updateGeometry();
    // The pane's layout would learn the new sizes only at the next event loop pass.
    centralWidget()->layout()->invalidate();
    centralWidget()->updateGeometry();
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
}

bool MainWindow::_sized_by_user() const {
    return isMaximized() || isFullScreen() ||
           (isVisible() && _fitted_size.isValid() && size() != _fitted_size);
}

// The window fits its contents, but never opens larger than the screen's available area; the
// view then scrolls inside it. A window the user sized keeps its size.
void MainWindow::_update_window_size() {
    _fit_widgets();
    if (_sized_by_user()) {
        _update_status();
        return;
    }
    QSize wanted = sizeHint();
    if (const QScreen *where = screen()) {
        // The window's frame is known once it is shown; before, leave room for a title bar.
        const QSize frame =
            isVisible() ? frameGeometry().size() - geometry().size() : FRAME_ALLOWANCE;
        const QSize pane = _view_area->sizeHint() + QSize(0, _palette->sizeHint().height());
        const QSize around = wanted - pane; // menu bar and status bar
        const QSize room = where->availableGeometry().size() - frame - around;
        // The palette keeps its rows, wrapped to the width the window can have; the board
        // scrolls in what is left.
        const int palette_height = _palette->height_for(std::min(pane.width(), room.width()));
        const QSize board =
            _view_area->size_within(room - QSize(0, palette_height)).expandedTo(QSize(1, 1));
        wanted = around + QSize(board.width(), board.height() + palette_height);
    }
    resize(wanted);
    _fitted_size = size();
    // A hidden window lays out its children only when shown; the view area takes its size now.
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    _update_status();
}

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

// The largest cell size at which board and palette fit the window as it is; the window keeps
// its size.
void MainWindow::_action_zoom_fit() {
    const QSize pane = centralWidget()->size();
    const int w = _document->width(), h = _document->height();
    _keep_window_size = true;
    _level_widget->zoom()->fit([&](int cs) {
        return w * cs <= pane.width() &&
               h * cs + 1 + _palette->height_for(pane.width(), cs) <= pane.height();
    });
    _keep_window_size = false;
}

// The zoom is kept in the settings for the next start.
void MainWindow::_zoom_changed(int cell_size) {
    prefs::set_cell_size(cell_size);
    _size_action->setText(_size_menu_string());
    if (_keep_window_size) {
        _fit_widgets();
        _update_status();
    } else {
        _update_window_size();
    }
    _level_widget->update();
}

// The cell under the pointer stays under it, where the board scrolls.
void MainWindow::_zoom_around(int steps, QPointF at) {
    const int before = _level_widget->cell_size();
    const QPoint on_screen = _level_widget->mapTo(_view_area->viewport(), at.toPoint());
    _level_widget->zoom()->step(steps);
    const int after = _level_widget->cell_size();
    if (after == before)
        return;
    const QPointF scaled = at * (double(after) / before);
    _view_area->horizontalScrollBar()->setValue(qRound(scaled.x()) - on_screen.x());
    _view_area->verticalScrollBar()->setValue(qRound(scaled.y()) - on_screen.y());
}

// Once shown, the window's frame is known: fit again with it.
void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !_fitted_with_frame) {
        _fitted_with_frame = true;
        _update_window_size();
    }
}

void MainWindow::_update_undo_actions() {
    const QString undo = _document->undo_text(), redo = _document->redo_text();
    _undo_action->setText(undo.isEmpty() ? tr("Undo") : tr("Undo %1").arg(undo));
    _redo_action->setText(redo.isEmpty() ? tr("Redo") : tr("Redo %1").arg(redo));
    _undo_action->setEnabled(_document->can_undo());
    _redo_action->setEnabled(_document->can_redo());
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

std::optional<lw::Level> MainWindow::_load_level(const QString &data, lw::ReadReport *report) {
    try {
        lw::Level level;
        lw::_decode_level(level, data, report);
        return level;
    } catch (const std::exception &e) {
        dialogs::show_warning(this, tr("Error"),
                              tr("Could not open file:\n") + QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
}

std::optional<lw::Level> MainWindow::_level_to_edit(const QString &data, lw::ReadReport *report) {
    std::optional<lw::Level> level = _load_level(data, report);
    if (level && !lw::level_fits(*level)) {
        dialogs::show_warning(this, tr("Error"),
                              tr("Could not open the level: it would be larger than %1 when "
                                 "saved.")
                                  .arg(QLocale().formattedDataSize(lw::MAX_LEVEL_BYTES)));
        return std::nullopt;
    }
    return level;
}

// The default level on the board of the present size, without a file, with a fresh history.
void MainWindow::_action_new() {
    if (!_confirm_discard())
        return;
    lw::Level level;
    level._grid_size = _document->level()._grid_size;
    lw::init_grid(level);
    _document->replace(std::move(level), QString(), true);
}

void MainWindow::_action_open() {
    if (!_confirm_discard())
        return;
    const QString path =
        prompts().open_file_name(this, tr("Open Level"), prefs::get_chooser_dir(), all_files());
    if (path.isEmpty())
        return;
    QString error;
    QByteArray bytes;
    const std::optional<QString> data = lw::read_level_file(path, &error, &bytes);
    if (!data) {
        dialogs::show_warning(this, tr("Error"), tr("Could not open file:\n") + error);
        return;
    }
    lw::ReadReport report;
    std::optional<lw::Level> level = _level_to_edit(*data, &report);
    if (!level)
        return;
    _document->replace(std::move(*level), path, true);
    _problems->set_read_report(report);
    _guard->file_read_or_written(path, bytes);
    prefs::set_chooser_dir(QFileInfo(path).path());
    prefs::add_to_recent(path);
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
    QString error;
    QByteArray bytes;
    if (!lw::write_level_file(path, lw::_encode_level(_document->level()), &error, &bytes)) {
        dialogs::show_warning(this, tr("Error"), tr("Could not save file:\n") + error);
        return false;
    }
    _document->mark_saved(path);
    _guard->file_read_or_written(path, bytes);
    // The file holds the level as written now, whatever the reader skipped before.
    _problems->set_read_report(lw::ReadReport());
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
        tr("Clear All"), [](lw::Level &level) { lw::init_grid(level); }, QString());
}

void MainWindow::_clear_with(CellType fill_type, const QString &step) {
    _document->edit(
        step,
        [fill_type](lw::Level &level) {
            lw::init_grid(level);
            for (int y = 0; y < lw::get_grid_height(level); ++y)
                for (int x = 0; x < lw::get_grid_width(level); ++x)
                    if (level.grid[x][y] == CellType::EMPTY)
                        level.grid[x][y] = fill_type;
        },
        QString());
}

void MainWindow::_clear_ground(CellType ground, const QString &step) {
    _document->edit(
        step,
        [ground](lw::Level &level) {
            lw::init_grid(level);
            for (int y = 0; y < lw::get_grid_height(level); ++y)
                for (int x = 0; x < lw::get_grid_width(level); ++x)
                    level.overlay_grid[x][y] = ground;
        },
        QString());
}

void MainWindow::_action_clear_rocks() { _clear_with(CellType::ROCK, tr("Clear with rocks")); }
void MainWindow::_action_clear_water() { _clear_with(CellType::WATER, tr("Clear with water")); }
void MainWindow::_action_clear_sand() { _clear_ground(CellType::SAND, tr("Clear with sand")); }
void MainWindow::_action_clear_mud() { _clear_ground(CellType::MUD, tr("Clear with mud")); }

void MainWindow::_build_tool_menus(QMenu *edit) {
    using Kind = BoardTool::Kind;
    using lw::Turn;
    BoardTool *tools = _board_tool;
    edit->addSeparator();
    // Named, so that scripts and tests find them in any language.
    const auto add = [&](const char *name, const QString &title, void (BoardTool::*command)(),
                         const QKeySequence &keys) {
        QAction *action = edit->addAction(title);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, tools, command);
    };
    add("select_all", tr("Select All"), &BoardTool::select_all, QKeySequence::SelectAll);
    add("cut", tr("Cut"), &BoardTool::cut, QKeySequence::Cut);
    add("copy", tr("Copy"), &BoardTool::copy, QKeySequence::Copy);
    add("paste", tr("Paste"), &BoardTool::paste, QKeySequence::Paste);
    add("delete", tr("Delete"), &BoardTool::delete_selection, QKeySequence::Delete);
    edit->addSeparator();
    const std::pair<Turn, const char *> turns[] = {
        {Turn::MIRROR_HORIZONTALLY, "mirror_horizontally"},
        {Turn::MIRROR_VERTICALLY, "mirror_vertically"},
        {Turn::ROTATE_180, "rotate_180"},
        {Turn::ROTATE_CLOCKWISE, "rotate_clockwise"},
        {Turn::ROTATE_COUNTER_CLOCKWISE, "rotate_counter_clockwise"}};
    for (const auto &[turn, name] : turns) {
        QAction *action = edit->addAction(BoardTool::turn_name(turn));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, tools, [tools, turn = turn] { tools->turn(turn); });
        action->setData(static_cast<int>(turn));
        _turn_actions.append(action);
    }
    connect(tools, &BoardTool::selectionChanged, this, &MainWindow::_update_turn_actions);
    connect(_document, &lw::LevelDocument::sizeChanged, this, &MainWindow::_update_turn_actions);
    _update_turn_actions();

    // Tool shortcuts leave the letter keys, Tab and Space to the palette.
    QMenu *menu = menuBar()->addMenu(tr("Tools"));
    QToolBar *bar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("tools"));
    bar->setMovable(false);
    bar->setStyle(new ToolBarStyle(bar));
    auto *group = new QActionGroup(this);
    const char *const tool_names[BoardTool::KIND_COUNT] = {"tool_paint", "tool_rectangle",
                                                           "tool_fill", "tool_select", "tool_pick"};
    for (int k = 0; k < BoardTool::KIND_COUNT; ++k) {
        const auto kind = static_cast<Kind>(k);
        QAction *action = group->addAction(tools->tool(kind).name());
        action->setObjectName(QLatin1String(tool_names[k]));
        action->setCheckable(true);
        action->setChecked(kind == tools->kind());
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + k)));
        connect(action, &QAction::triggered, tools, [tools, kind] { tools->set_kind(kind); });
        connect(tools, &BoardTool::kindChanged, action,
                [action, kind](Kind now) { action->setChecked(now == kind); });
        menu->addAction(action);
        bar->addAction(action);
    }
    connect(tools, &BoardTool::kindChanged, this, &MainWindow::_update_status);
}

void MainWindow::_update_turn_actions() {
    for (QAction *action : std::as_const(_turn_actions))
        action->setEnabled(_board_tool->can_turn(static_cast<lw::Turn>(action->data().toInt())));
}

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
    lw::ReadReport report;
    std::optional<lw::Level> level = _level_to_edit(data, &report);
    if (!level || !_confirm_discard())
        return;
    _document->replace(std::move(*level), name, true);
    _problems->set_read_report(report);
    _update_window_size();
    if (!name.isEmpty() && QFileInfo::exists(name))
        prefs::add_to_recent(name);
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

void MainWindow::_update_cloud_menu() {
    _cloud_menu->clear();
    if (_cloud.user_id().isEmpty()) {
        _add_action(_cloud_menu, "link_cloud", tr("Link to Cloud…"),
                    &MainWindow::_action_link_cloud);
        return;
    }
    _add_action(_cloud_menu, "copy_to_cloud", tr("Copy Recent to Cloud…"),
                &MainWindow::_action_copy_to_cloud);
    _add_action(_cloud_menu, "save_cloud", tr("Save to Cloud…"), &MainWindow::_action_save_cloud);
    _add_action(_cloud_menu, "browse_cloud", tr("Browse Cloud…"),
                &MainWindow::_action_browse_cloud);
    _add_action(_cloud_menu, "relink_cloud", tr("Re-link to Cloud…"),
                &MainWindow::_action_link_cloud);
}

void MainWindow::_action_link_cloud() {
    dialogs::LinkDialog dialog(_cloud, this);
    if (prompts().run_dialog(dialog) == QDialog::Accepted)
        _update_cloud_menu();
}

void MainWindow::_action_save_cloud() {
    dialogs::LevelNameDialog dialog(this);
    // A level from the cloud goes back under its own name unless another one is typed.
    dialog.set_level_name(_cloud_origin.name);
    if (prompts().run_dialog(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.level_name();
    if (name.isEmpty() || !confirm_upload(this, name, _document->level()))
        return;
    _save_to_cloud(name);
}

void MainWindow::_report_cloud_failure(const QString &text) {
    dialogs::show_warning(this, tr("Error"), _cloud.with_reason(text));
}

std::optional<qint64> MainWindow::_current_cloud_version(const QString &name) {
    const auto versions = cloud_service::get_level_versions(_cloud, name);
    if (!versions || versions->isEmpty()) {
        _report_cloud_failure(tr("Could not save to the cloud."));
        return std::nullopt;
    }
    return versions->first().version;
}

std::optional<qint64> MainWindow::_version_to_replace(const QString &name,
                                                      const QStringList &cloud_names) {
    if (!cloud_names.contains(name))
        return 0;
    if (!dialogs::confirm(this, tr("Cloud Save"), tr("Replace the cloud level “%1”?").arg(name)))
        return std::nullopt;
    return _current_cloud_version(name);
}

void MainWindow::_save_to_cloud(const QString &name) {
    const QString text = lw::_encode_level(_document->level());
    std::optional<qint64> base;
    QStringList cloud_names;
    if (name == _cloud_origin.name && _cloud_origin.version) {
        // The service refuses the save if someone saved the level since.
        base = _cloud_origin.version;
    } else {
        const std::optional<QStringList> listed = _cloud.get_level_list();
        if (!listed) {
            _report_cloud_failure(tr("Could not save to the cloud."));
            return;
        }
        cloud_names = *listed;
        base = _version_to_replace(name, cloud_names);
    }
    while (base) {
        if (const auto saved = cloud_service::save_level_at(_cloud, name, text, *base)) {
            _cloud_origin = {name, *saved};
            dialogs::show_information(this, tr("Cloud Save"), tr("Saved."));
            return;
        }
        const QString base_name = name.section(QLatin1Char('/'), -1);
        const bool clash =
            std::any_of(cloud_names.begin(), cloud_names.end(), [&](const QString &n) {
                return n != name && n.section(QLatin1Char('/'), -1) == base_name;
            });
        if (_cloud.status() != cloud_service::HTTP_CONFLICT || clash) {
            _report_cloud_failure(tr("Could not save to the cloud."));
            return;
        }
        const QString question = _cloud.with_reason(
            tr("The cloud level “%1” was saved by someone else since you last opened or saved "
               "it.")
                .arg(name));
        const int choice =
            prompts().choose(this, tr("Cloud Level Changed"), question,
                             {tr("Replace It"), tr("Save under Another Name…"), tr("Cancel")}, 2);
        if (choice == 0) {
            base = _current_cloud_version(name);
        } else if (choice == 1) {
            dialogs::LevelNameDialog other(this);
            if (prompts().run_dialog(other) != QDialog::Accepted || other.level_name().isEmpty())
                return;
            _save_to_cloud(other.level_name());
            return;
        } else {
            return;
        }
    }
}

void MainWindow::_action_browse_cloud() {
    dialogs::BrowseDialog dialog(true, _document->level()._grid_size, this, &_cloud);
    if (prompts().run_dialog(dialog) != QDialog::Accepted)
        return;
    const QString data = dialog.opened_data().value_or(QString());
    if (data.isEmpty())
        return;
    lw::ReadReport report;
    std::optional<lw::Level> level = _level_to_edit(data, &report);
    if (!level || !_confirm_discard())
        return;
    // A cloud level has no file here until it is saved.
    _document->replace(std::move(*level), QString(), false);
    _problems->set_read_report(report);
    _cloud_origin = {dialog.opened_name().value_or(QString()), dialog.opened_version()};
    _update_window_size();
}

void MainWindow::_action_copy_to_cloud() {
    const QStringList files = prefs::get_non_empty_recent_files();
    if (files.isEmpty()) {
        dialogs::show_information(this, tr("Copy to Cloud"), tr("No recent files found."));
        return;
    }
    const std::optional<QStringList> cloud_names = _cloud.get_level_list();
    if (!cloud_names) {
        _report_cloud_failure(tr("Could not reach the cloud service."));
        return;
    }
    QStringList taken;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (cloud_names->contains(name) && !taken.contains(name))
            taken.append(name);
    }
    bool replace = true;
    if (!taken.isEmpty()) {
        const int choice = prompts().choose(
            this, tr("Copy to Cloud"),
            tr("%1 of these levels are in the cloud already. Replace them?").arg(taken.size()),
            {tr("Replace Them"), tr("Copy Only New Ones"), tr("Cancel")}, 1);
        if (choice == 2)
            return;
        replace = choice == 0;
    }
    int copied = 0, failed = 0, held_back = 0;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (!replace && taken.contains(name))
            continue;
        const std::optional<QString> data = lw::read_level_file(path);
        if (!data)
            continue;
        if (const std::optional<lw::Level> level = _load_level(*data);
            level && !confirm_upload(this, name, *level)) {
            ++held_back;
            continue;
        }
        if (_cloud.save_level(name, *data))
            ++copied;
        else
            ++failed;
    }
    QString text = tr("Copied %1 file(s) to cloud.").arg(copied);
    if (failed > 0)
        text += QLatin1Char('\n') + tr("Could not send %1 file(s).").arg(failed);
    if (held_back > 0)
        text += QLatin1Char('\n') + tr("Kept back %1 file(s) with errors.").arg(held_back);
    dialogs::show_information(this, tr("Copy to Cloud"), text);
}

// ---- Help ----

void MainWindow::_action_about() { dialogs::show_information(this, tr("About"), about_text()); }

void MainWindow::_action_testing_help() {
    dialogs::show_information(this, tr("Testing Help"), testing_help_text(local_ipv4_address()));
}

void MainWindow::_action_tips() { dialogs::show_information(this, tr("Tips"), tips_text()); }

void MainWindow::_action_key_controls() {
    dialogs::show_information(this, tr("Key Controls"), key_controls_text());
}

// On macOS the application menu would otherwise gain a help menu of its own. Any failure on
// the way leaves the window as it is.
void MainWindow::_unset_macos_help_menu() {
#ifdef Q_OS_MACOS
    void *objc = dlopen("/usr/lib/libobjc.dylib", RTLD_LAZY);
    if (!objc)
        objc = dlopen("libobjc.dylib", RTLD_LAZY);
    if (!objc)
        return;
    using GetClass = void *(*)(const char *);
    using RegisterName = void *(*)(const char *);
    auto get_class = reinterpret_cast<GetClass>(dlsym(objc, "objc_getClass"));
    auto register_name = reinterpret_cast<RegisterName>(dlsym(objc, "sel_registerName"));
    void *send = dlsym(objc, "objc_msgSend");
    if (!get_class || !register_name || !send)
        return;
    void *app_class = get_class("NSApplication");
    if (!app_class)
        return;
    using SendNoArg = void *(*)(void *, void *);
    using SendPtrArg = void (*)(void *, void *, void *);
    void *app = reinterpret_cast<SendNoArg>(send)(app_class, register_name("sharedApplication"));
    if (app)
        reinterpret_cast<SendPtrArg>(send)(app, register_name("setHelpMenu:"), nullptr);
#endif
}

} // namespace editor
