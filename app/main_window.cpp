/*
 * Builds the editor's window and carries out its menu actions on the level that is current. Each
 * open level gets its own guard, problem checker and cloud commands in _equip, while one view, one
 * board tool, one problems panel and one status line are shared and turned to the current level by
 * _follow_current. Levels in the background keep sending signals, so the handlers that feed shared
 * parts first test whether their level is current. A level is loaded into a tab prepared by
 * _open_target, which _drop_unused_target takes away again after a failure.
 */
#include "app/main_window.h"

#include "app/action_table.h"
#include "app/board_tool.h"
#include "app/cloud_commands.h"
#include "app/document_guard.h"
#include "app/document_set.h"
#include "app/editor.h"
#include "app/focus_cycle.h"
#include "app/folder_panel.h"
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
#include "cloud/cloud_address.h"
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
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoGroup>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

using cell_types::CellType;
namespace lw = level_widget;

namespace {

// A function rather than a constant, so that the text is translated when it is asked for and not
// at program start, before a translator can be installed.
QString all_files() { return MainWindow::tr("All Files (*)"); }

} // namespace

// Builds the parts in the order in which they need each other: the document set before the view,
// the view before the board tool, and all of them before the panels and the menus. `credentials`
// may be null; the settings file then serves as the store.
MainWindow::MainWindow(prefs::Settings &settings, const dialogs::Prompts &prompts,
                       std::unique_ptr<cloud_service::CredentialStore> credentials,
                       const lw::CellImages &images)
    : _settings(settings), _prompts(prompts), _images(images),
      _credentials(std::move(credentials)) {
    setWindowTitle(tr("Varnisk Level Editor"));
    setAcceptDrops(true);
    if (!_credentials)
        _credentials = std::make_unique<cloud_service::SettingsFileStore>(_settings);
    _cloud.set_base_url(cloud_service::stored_cloud_address(_settings));
    // The service gets a bare pointer, so _credentials has to keep the store alive for as long as
    // the service uses it.
    _cloud.set_credentials(_credentials.get());
    dialogs::show_cloud_wait_notes(_cloud, _prompts);
    // The first level, too, has to be equipped through this callback: _build_problems_panel reads
    // its problems further down.
    _documents = new DocumentSet([this](OpenLevel &level) { _equip(level); }, this);
    _documents->setObjectName(QStringLiteral("documents"));
    lw::LevelDocument *first = _documents->document();
    _level_widget = new lw::LevelWidget(first, this, _settings.get_cell_size(), _images);
    _board_tool = new BoardTool(_level_widget, first, _prompts, _level_widget);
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
    // The stretch of 1 gives the spare height to the board's scroll area, while the palette keeps
    // its own height.
    pane_layout->addWidget(_view_area, 1);
    pane_layout->addWidget(_palette);
    setCentralWidget(pane);
    _status = new StatusLine(statusBar());
    _status->setObjectName(QStringLiteral("status_line"));
    connect(_level_widget, &lw::LevelWidget::hoverChanged, this, &MainWindow::_update_status);
    connect(_level_widget, &lw::LevelWidget::cursorMoved, this, &MainWindow::_update_status);
    connect(_board_tool->brush(), &lw::Brush::itemChanged, this, &MainWindow::_update_status);
    connect(_selection_commands, &SelectionCommands::note, this, &MainWindow::_show_note);
    connect(_board_tool, &BoardTool::note, this, &MainWindow::_show_note);
    _fit = new WindowFit(this, _level_widget, _view_area, _palette, _settings);
    connect(_fit, &WindowFit::fitted, this, &MainWindow::_update_status);
    _build_problems_panel();
    _focus_cycle = new FocusCycle(this, _level_widget);
    // The stops are functions rather than widgets, because the folder panel may be made much later
    // and either panel may be hidden when the keyboard moves on. A stop that is not there yields
    // null.
    _focus_cycle->add([this] { return _palette; });
    _focus_cycle->add([this]() -> QWidget * {
        return _problems_panel->isVisible() ? _problems_panel->list() : nullptr;
    });
    _focus_cycle->add([this]() -> QWidget * {
        // The whole panel, so that Escape in its search field returns to the board too; the
        // panel hands the keyboard to its list.
        return _folder_panel && _folder_panel->isVisible() ? _folder_panel : nullptr;
    });
    // Declared with the window as its friend (app/window_menus.h).
    build_window_menus(*this);
    // Connected only after the panels and menus are built, because _follow_current uses the
    // problems panel, the status line and the actions without a test for null.
    connect(_documents, &DocumentSet::currentChanged, this, &MainWindow::_follow_current);
    for (auto signal : {&DocumentSet::added, &DocumentSet::removed, &DocumentSet::nameChanged})
        connect(_documents, signal, this, &MainWindow::_update_tabs);
    connect(_documents, &DocumentSet::moved, this, &MainWindow::_update_tabs);
    _update_window_size();
    unset_macos_help_menu();
    // The folder panel left open at the last start comes back once the window is up.
    if (FolderPanel::remembered(_settings))
        after_first_frame(_level_widget, [this] { _folder_panel_made(); });
}

lw::LevelDocument *MainWindow::document() const { return _documents->document(); }

MainWindow::CloudOrigin MainWindow::cloud_origin() const {
    return _documents->current().cloud->origin();
}

// The test for null covers signals that arrive before the constructor has assigned _documents.
bool MainWindow::_is_current(const lw::LevelDocument *document) const {
    return _documents && _documents->document() == document;
}

// Gives a level its own helpers and connects its signals to the window. Notes, reports of a level
// grown too large and recent files are taken from a background level as well; the status line, the
// window's size and the problem count are not.
void MainWindow::_equip(OpenLevel &level) {
    lw::LevelDocument *document = level.document;
    level.guard = new DocumentGuard(document, _prompts, this);
    level.guard->setObjectName(QStringLiteral("document_guard"));
    connect(level.guard, &DocumentGuard::note, this, &MainWindow::_show_note);
    // The question may be about a level in the background, so its tab comes to the front first.
    // The index is looked up at that moment, since tabs can be moved or closed in the meantime.
    connect(level.guard, &DocumentGuard::aboutToAsk, this,
            [this, document] { _documents->set_current(_documents->index_of(document)); });
    // The document is the parent as well, so the checker is deleted together with the level it
    // checks.
    level.problems = new LevelProblems(document, document);
    level.problems->setObjectName(QStringLiteral("level_problems"));
    level.cloud = new CloudCommands(document, _cloud, _settings, _prompts, this, _images);
    // The first level is equipped before the constructor gets to the menus, so the actions may not
    // exist yet.
    const auto refresh = [this] {
        if (_actions)
            _actions->refresh();
    };
    connect(level.cloud, &CloudCommands::linkChanged, this, refresh);
    LevelProblems *problems = level.problems;
    connect(problems, &LevelProblems::problemsChanged, this, [this, problems] {
        if (_documents && _documents->current().problems == problems)
            _status->show_problems(int(problems->problems().size()));
    });
    // What the status line, the menus and the window's size show follows the current level.
    const auto if_current = [this, document](void (MainWindow::*update)()) {
        // Wraps a member function in a slot that runs it only for the current document. The test
        // is made when the signal arrives, not when it is connected, so a level that goes to the
        // background stops driving the window without being disconnected.
        return [this, document, update] {
            if (_is_current(document))
                (this->*update)();
        };
    };
    for (auto signal : {&lw::LevelDocument::changed, &lw::LevelDocument::historyChanged})
        connect(document, signal, this, if_current(&MainWindow::_update_status));
    connect(document, &lw::LevelDocument::savedChanged, this,
            if_current(&MainWindow::_update_status));
    connect(document, &lw::LevelDocument::filePathChanged, this,
            if_current(&MainWindow::_update_status));
    connect(document, &lw::LevelDocument::sizeChanged, this,
            if_current(&MainWindow::_update_window_size));
    connect(document, &lw::LevelDocument::sizeChanged, this, [this, document] {
        if (_is_current(document) && _actions)
            _actions->refresh();
    });
    connect(document, &lw::LevelDocument::tooLarge, this, &MainWindow::_note_too_large);
    // A level opened from a file makes it the newest recent file.
    connect(document, &lw::LevelDocument::loaded, this, [this](const QString &path) {
        // A load may carry an empty path or a name with no file behind it; neither goes into the
        // recent files.
        if (!path.isEmpty() && QFileInfo::exists(path))
            prefs::add_to_recent(_settings, path);
    });
}

// Turns the shared view, tool and panels to the level that has become current. The board's size is
// noted before the view switches, because the old size can no longer be read from the view
// afterwards.
void MainWindow::_follow_current() {
    const OpenLevel &level = _documents->current();
    const QSize board = _level_widget->size();
    _board_tool->set_document(level.document);
    _level_widget->set_document(level.document);
    _problems_panel->set_problems(level.problems);
    _status->show_problems(int(level.problems->problems().size()));
    // If the change did not start at the bar, this makes the bar send currentChanged, which only
    // asks the set for the index it already has.
    if (_tabs)
        _tabs->setCurrentIndex(_documents->current_index());
    // A board of the same size fits the window as it is.
    if (_level_widget->size() != board)
        _update_window_size();
    _actions->refresh();
    _update_status();
}

// Brings the tab bar in line with the document set. The bar is made when a second level first
// opens; when one level is left again it is hidden, not deleted, so later calls find it and reuse
// it.
void MainWindow::_update_tabs() {
    const int count = _documents->count();
    if (!_tabs && count < 2)
        return;
    if (!_tabs) {
        _tabs = new QTabBar(centralWidget());
        _tabs->setObjectName(QStringLiteral("level_tabs"));
        _tabs->setDocumentMode(true);
        _tabs->setMovable(true);
        _tabs->setTabsClosable(true);
        _tabs->setExpanding(false);
        // The keys stay with the board: Tab and Space choose palette items there.
        _tabs->setFocusPolicy(Qt::NoFocus);
        // The cast holds because the constructor gave the central widget a QVBoxLayout; changing
        // that layout's type means changing this line. Position 0 puts the bar above the board.
        static_cast<QVBoxLayout *>(centralWidget()->layout())->insertWidget(0, _tabs);
        // QTabBar reports -1 when no tab is current, hence the range test before the set is asked.
        connect(_tabs, &QTabBar::currentChanged, this, [this](int index) {
            if (index >= 0 && index < _documents->count())
                _documents->set_current(index);
        });
        // The bar has already moved its own tab when it sends this. The set takes over the same
        // order, so that tab number i goes on standing for level number i.
        connect(_tabs, &QTabBar::tabMoved, this,
                [this](int from, int to) { _documents->move(from, to); });
        // _action_close_tab works on the current level, so the tab to close becomes current first.
        // The user then also sees the level that a question about unsaved changes is about.
        connect(_tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
            _documents->set_current(index);
            _action_close_tab();
        });
    }
    // Without the block, the bar would switch levels halfway through the update: the first tab
    // added to an empty bar becomes current at once, and currentChanged would then choose level 0.
    const QSignalBlocker quiet(_tabs);
    // Only the number of tabs is matched here, at the end of the bar; the loop further down
    // rewrites each text and tool tip. If B goes from A, B, C, the third tab is removed and the
    // remaining two are renamed A and C.
    while (_tabs->count() > count)
        _tabs->removeTab(_tabs->count() - 1);
    while (_tabs->count() < count)
        _tabs->addTab(QString());
    for (int i = 0; i < count; ++i) {
        const lw::LevelDocument &document = *_documents->at(i).document;
        _tabs->setTabText(i, DocumentSet::tab_name(document));
        _tabs->setTabToolTip(i, QDir::toNativeSeparators(document.file_path()));
    }
    _tabs->setCurrentIndex(_documents->current_index());
    const bool shown = count > 1;
    // isVisibleTo tells whether the bar would show along with the window, so the comparison also
    // works before the window is shown. The bar takes height from the board, so the window is
    // fitted again, but only when the bar appears or goes.
    if (_tabs->isVisibleTo(this) != shown) {
        _tabs->setVisible(shown);
        _update_window_size();
    }
}

// Passes the offer to the current level's guard. When the guard needs a place for a restored
// level, the callback prepares a tab and returns that tab's guard, which need not be the one that
// asked.
bool MainWindow::offer_recovery() {
    const int before = _documents->count();
    const bool restored = _documents->current().guard->offer_recovery([this]() -> DocumentGuard * {
        _open_target();
        return _documents->current().guard;
    });
    // A restore that failed leaves no empty tab behind.
    _drop_unused_target(before);
    return restored;
}

// Makes sure that the current tab can take a level: an untouched one is reused, otherwise a new
// one is added and made current. Callers note the number of tabs beforehand, because
// _drop_unused_target needs it if the load fails.
void MainWindow::_open_target() {
    if (_documents->is_untouched(_documents->current_index()))
        return;
    _documents->set_current(_documents->add());
}

// Takes back the tab of a failed load. A count above `count_before` shows that a tab was added,
// and the second test spares a tab that did receive a level. If a lone untouched tab was reused,
// the count is still 1 and it stays.
void MainWindow::_drop_unused_target(int count_before) {
    const int index = _documents->current_index();
    if (_documents->count() > count_before && _documents->is_untouched(index))
        _documents->remove(index);
}

// Opens the files one after the other; a failure gives a warning and the rest still get their
// turn. A file that already has a tab is shown and not read again, so unsaved changes in it stay.
void MainWindow::open_files(const QStringList &paths) {
    for (const QString &path : paths) {
        if (const int open = _documents->index_of_file(path); open >= 0) {
            _documents->set_current(open);
            continue;
        }
        const int before = _documents->count();
        const int previous = _documents->current_index();
        _open_target();
        if (const lw::FileOutcome opened = document()->open(path); !opened) {
            _drop_unused_target(before);
            // Returns to the tab that was current before the attempt. With three tabs and number 1
            // current, a failed file leaves three tabs with number 1 current again; the minimum
            // keeps the index within the set.
            _documents->set_current(std::min(previous, _documents->count() - 1));
            _prompts.show_warning(this, tr("Error"), opened.message);
            continue;
        }
        _update_window_size();
    }
}

// Brings the window forward before it opens the files, so that a warning about one of them appears
// over a visible window.
void MainWindow::open_handed_files(const QStringList &paths) {
    // Only the minimized flag is cleared, so a window that was maximized before comes back
    // maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    open_files(paths);
}

// Puts another credential store in use; null keeps the present one. It refreshes the actions
// without a test, so it may be called only once the menus are built.
void MainWindow::set_credentials(std::unique_ptr<cloud_service::CredentialStore> credentials) {
    if (!credentials)
        return;
    // The service has to switch first: the assignment that follows destroys the old store, and the
    // service would be left with a pointer to it.
    _cloud.set_credentials(credentials.get());
    _credentials = std::move(credentials);
    _actions->refresh();
}

// The view goes before the documents it shows.
MainWindow::~MainWindow() {
    // Child objects are deleted by the base class, after the members of this class are gone. A
    // signal sent during that time would run a handler on dead members, so the senders are
    // disconnected here, while everything still exists.
    for (int i = 0; i < _documents->count(); ++i)
        _documents->at(i).document->disconnect(this);
    _documents->disconnect(this);
    _documents->undo_group()->disconnect(this);
    _problems_panel->toggleViewAction()->disconnect(this);
    delete _level_widget;
}

// Names the size that the action would switch to, not the present one. At a zoomed size it offers
// the default size, just as _action_toggle_size behaves.
QString MainWindow::_size_menu_string() const {
    return _level_widget->cell_size() == cell_types::DEFAULT_CELL_SIZE
               ? tr("Use small grid size")
               : tr("Use default grid size");
}

void MainWindow::_update_window_size() { _fit->update_window_size(); }

// Refills the whole status line from the current level, tool and view, which lets many different
// signals share this one slot.
void MainWindow::_update_status() {
    const QPoint cell = _level_widget->pointed_cell();
    const lw::Level &level = document()->level();
    if (cell.x() < 0 || cell.x() >= document()->width() || cell.y() >= document()->height())
        _status->clear_cell();
    else
        _status->show_cell(cell.x(), cell.y(), level.grid[cell.x()][cell.y()],
                           level.overlay_grid[cell.x()][cell.y()]);
    _status->show_current(_board_tool->item());
    _status->show_tool(_board_tool->active().name());
    _status->show_selection(_board_tool->selection().size());
    _status->show_board(document()->width(), document()->height());
    _status->show_file(document()->file_path(), document()->is_saved());
    _status->show_cell_size(_level_widget->cell_size());
}

void MainWindow::_action_zoom_in() { _level_widget->zoom()->zoom_in(); }
void MainWindow::_action_zoom_out() { _level_widget->zoom()->zoom_out(); }
void MainWindow::_action_zoom_reset() { _fit->actual_size(); }
void MainWindow::_action_zoom_fit() { _fit->zoom_fit(); }

// Once shown, the window's frame is known: fit again with it.
void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimized window
    // is restored. The fit is repeated only when the program itself shows the window, so a
    // restored window keeps its size.
    if (!event->spontaneous())
        _fit->shown();
}

// Save is the default answer, so that Enter never throws work away; the caller goes on only
// when the level was saved or the user chose to discard it.
bool MainWindow::_confirm_discard() {
    if (document()->is_saved())
        return true;
    switch (_prompts.message(this, QMessageBox::Question, tr("Unsaved Changes"),
                             tr("You have unsaved changes. Discard them?"),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel)) {
    case QMessageBox::Discard: return true;
    // A cancelled file dialog or a failed write returns false here and so has the same effect as
    // Cancel.
    case QMessageBox::Save: return _save_level();
    default: return false;
    }
}

// The time is in milliseconds: a note stays for 15 seconds unless another message replaces it
// sooner.
void MainWindow::_show_note(const QString &text) { statusBar()->showMessage(text, 15000); }

// Both texts go into a single arg call, so a place marker that happens to be in the step's name is
// not filled with the size.
void MainWindow::_note_too_large(const QString &step) {
    _show_note(tr("%1 was not done: the level would be larger than %2 when saved.")
                   .arg(step, QLocale().formattedDataSize(lw::MAX_LEVEL_BYTES)));
}

// Goes through close(), so that closeEvent can ask about unsaved levels and still keep the window
// open.
void MainWindow::_action_quit() { close(); }

void MainWindow::closeEvent(QCloseEvent *event) {
    if (_confirm_quit())
        event->accept();
    else
        event->ignore();
}

// Asks at most one question about discarding, whatever the number of levels. With no unsaved level
// it agrees at once, a single one is shown and handled by _confirm_discard, and two or more are
// listed together.
bool MainWindow::_confirm_quit() {
    std::vector<int> unsaved;
    for (int i = 0; i < _documents->count(); ++i)
        if (!_documents->at(i).document->is_saved())
            unsaved.push_back(i);
    if (unsaved.empty())
        return true;
    if (unsaved.size() == 1) {
        _documents->set_current(unsaved.front());
        return _confirm_discard();
    }
    QStringList names;
    for (const int i : unsaved) {
        const QString &path = _documents->at(i).document->file_path();
        names << (path.isEmpty() ? tr("Untitled") : QDir::toNativeSeparators(path));
    }
    // Save All is the default answer, so that Enter never throws work away.
    const int answer =
        _prompts.choose(this, tr("Unsaved Changes"),
                        tr("These levels have unsaved changes:\n\n%1\n\nSave them before quitting?")
                            .arg(names.join(QLatin1Char('\n'))),
                        {tr("Save All"), tr("Discard All"), tr("Cancel")}, 0);
    // The answer is the position in the button list: 1 is Discard All and 0 is Save All.
    // Everything else, such as 2 for Cancel, keeps the window open.
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    // Each level in turn, shown while it is saved; one that is not saved keeps the window open.
    for (const int i : unsaved) {
        // _save_level works on the current level, so each one has to be made current. The
        // collected indices stay right because saving neither adds nor removes tabs.
        _documents->set_current(i);
        if (!_save_level())
            return false;
    }
    return true;
}

// One local file among the dragged items is enough to accept the drag; dropEvent leaves out the
// items that are not local.
void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

// The paths are copied out of the event, because its data is gone by the time the files are
// opened.
void MainWindow::dropEvent(QDropEvent *event) {
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The drag's source waits until the drop returns: the files open once it has.
    QTimer::singleShot(0, this, [this, paths] { open_files(paths); });
}

// ---- Tabs ----

void MainWindow::_action_close_tab() {
    // The question comes before anything is removed, so a cancelled answer or a failed save leaves
    // the tab and its level in place.
    if (!_confirm_discard())
        return;
    if (_documents->count() > 1) {
        _documents->remove(_documents->current_index());
        return;
    }
    // The window always holds a level: the last one gives way to a new one.
    document()->replace(lw::new_level(document()->level()._grid_size), QString(), true);
}

void MainWindow::_action_next_tab() {
    // Wraps round at the end: with three tabs, number 2 leads to (2 + 1) % 3 = 0.
    _documents->set_current((_documents->current_index() + 1) % _documents->count());
}

void MainWindow::_action_previous_tab() {
    const int count = _documents->count();
    // The count is added first because % keeps a negative sign in C++. With three tabs, number 0
    // leads to (0 + 3 - 1) % 3 = 2, where (0 - 1) % 3 would give -1.
    _documents->set_current((_documents->current_index() + count - 1) % count);
}

// ---- File ----

// The default level on the board of the present size, without a file, with a fresh history,
// in a tab of its own.
void MainWindow::_action_new() {
    // Read before the new tab is made current, since document() refers to the new level from then
    // on.
    const lw::GridSize size = document()->level()._grid_size;
    _documents->set_current(_documents->add());
    document()->replace(lw::new_level(size), QString(), true);
}

void MainWindow::_action_open() {
    const QString path =
        _prompts.open_file_name(this, tr("Open Level"), _settings.get_chooser_dir(), all_files());
    if (path.isEmpty())
        return;
    open_files({path});
    // open_files returns nothing, so success is read from the set: the folder is remembered only
    // if the file now has a tab.
    if (_documents->index_of_file(path) >= 0)
        _settings.set_chooser_dir(QFileInfo(path).path());
}

void MainWindow::_action_save() { _save_level(); }

void MainWindow::_action_save_as() { _save_level_as(); }

// A level without a file cannot be written in place, so Save becomes Save As. The result tells
// _confirm_discard and _confirm_quit whether they may go on.
bool MainWindow::_save_level() {
    if (document()->file_path().isEmpty())
        return _save_level_as();
    return _save_to_file(document()->file_path());
}

// The chooser's folder and the recent files take the new path only after the file is written, so a
// cancelled dialog or a failed write leaves both as they were.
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
    if (const lw::FileOutcome saved = document()->save(path); !saved) {
        _prompts.show_warning(this, tr("Error"), saved.message);
        return false;
    }
    // Errors found by the level checks do not prevent a save: the file is written first, and a
    // note then gives their number.
    if (const int errors = _documents->current().problems->errors())
        _show_note(saved_with_errors_note(errors));
    return true;
}

// The picture shows the level as it stands in the editor, unsaved changes included, not as it is
// on disk.
void MainWindow::_action_export_picture() {
    if (export_picture(_prompts, this, document()->level(), _settings.get_chooser_dir(), _images))
        _show_note(tr("Picture exported."));
}

void MainWindow::_action_open_folder() {
    const QString folder =
        _prompts.folder_name(this, tr("Open Folder"), _settings.get_chooser_dir());
    if (folder.isEmpty())
        return;
    _folder_panel_made()->show_folder(folder);
}

// Makes the folder panel on first use and returns the same one from then on. Until then
// _folder_panel is null, which other code has to test for.
FolderPanel *MainWindow::_folder_panel_made() {
    if (_folder_panel)
        return _folder_panel;
    _folder_panel = new FolderPanel(_settings, _prompts, _images, this);
    _folder_panel->dock_into(this);
    connect(_folder_panel, &FolderPanel::openRequested, this,
            [this](const QString &path) { open_files({path}); });
    // The results of a folder check appear in the problems panel. It is shown and raised because
    // it may be closed or lie behind another docked panel.
    connect(_folder_panel, &FolderPanel::checked, this,
            [this](const std::vector<FileProblems> &files) {
                _problems_panel->show_files(files);
                _problems_panel->show();
                _problems_panel->raise();
            });
    return _folder_panel;
}

// ---- Problems ----

void MainWindow::_build_problems_panel() {
    LevelProblems *problems = _documents->current().problems;
    _problems_panel = new ProblemsPanel(problems, this);
    _problems_panel->dock_into(this, _settings);
    // The window makes room for the panel as it makes room for the board, so that the board
    // scrolls no more than the screen makes it.
    connect(_problems_panel->toggleViewAction(), &QAction::toggled, this, [this] {
        // Once the layout has taken the panel in or out.
        QTimer::singleShot(0, this, &MainWindow::_update_window_size);
    });
    connect(_problems_panel, &ProblemsPanel::cellsChosen, this, &MainWindow::_show_problem_cells);
    // A file of the folder's problems opens as from the folder panel, which lists it.
    connect(_problems_panel, &ProblemsPanel::fileChosen, this, [this](const QString &path) {
        if (_folder_panel)
            _folder_panel->open_file(path);
        else
            open_files({path});
    });
    // The checker first ran in its own constructor, before problemsChanged was connected, so the
    // first count has to be passed on by hand.
    _status->show_problems(int(problems->problems().size()));
}

// Marks the cells of a chosen problem and scrolls to the first of them. An empty list removes the
// marks and leaves the board where it is.
void MainWindow::_show_problem_cells(const std::vector<QPoint> &cells) {
    _level_widget->set_highlight(cells);
    if (cells.empty())
        return;
    const int cs = _level_widget->cell_size();
    const QPoint first = cells.front();
    // Aims at the middle of the cell, with a margin of one cell on each side. At 40 pixels a cell,
    // cell (3, 2) gives the point (3 * 40 + 20, 2 * 40 + 20) = (140, 100).
    _view_area->ensureVisible(first.x() * cs + cs / 2, first.y() * cs + cs / 2, cs, cs);
}

// ---- Edit ----

void MainWindow::_action_toggle_size() {
    // Switches from the default size to the small one, and from any other size, zoomed ones
    // included, back to the default.
    const bool is_default = _level_widget->cell_size() == cell_types::DEFAULT_CELL_SIZE;
    _level_widget->zoom()->set_cell_size(is_default ? cell_types::SMALL_CELL_SIZE
                                                    : cell_types::DEFAULT_CELL_SIZE);
}

void MainWindow::_action_toggle_crosshairs() {
    _level_widget->set_cross_hairs(!_level_widget->cross_hairs());
}

// A clear leaves the level without a file; undoing it brings the file back.
void MainWindow::_action_clear() {
    // With its path emptied, the cleared level makes the next Save ask for a name instead of
    // writing over the old file.
    document()->edit(
        tr("Clear All"), [](lw::Level &level) { lw::clear_level(level); }, QString());
}

// Rocks and water are filled in as content, sand and mud as ground. This helper and _clear_ground
// differ only in the clear function that runs inside the edit.
void MainWindow::_clear_with(CellType fill_type, const QString &step) {
    document()->edit(
        step, [fill_type](lw::Level &level) { lw::clear_with_content(level, fill_type); },
        QString());
}

void MainWindow::_clear_ground(CellType ground, const QString &step) {
    document()->edit(
        step, [ground](lw::Level &level) { lw::clear_with_ground(level, ground); }, QString());
}

void MainWindow::_action_clear_rocks() { _clear_with(CellType::ROCK, tr("Clear with rocks")); }
void MainWindow::_action_clear_water() { _clear_with(CellType::WATER, tr("Clear with water")); }
void MainWindow::_action_clear_sand() { _clear_ground(CellType::SAND, tr("Clear with sand")); }
void MainWindow::_action_clear_mud() { _clear_ground(CellType::MUD, tr("Clear with mud")); }

// ---- Options ----

void MainWindow::_resize_board(int size) {
    // `size` has to be the number of a GridSize value, because the cast back does not check it.
    // The document's sizeChanged signal then leads to the fitting of the window and the refresh of
    // the actions.
    document()->edit(tr("Board Size"), [size](lw::Level &level) {
        lw::resize_grid(level, static_cast<lw::GridSize>(size));
    });
}

void MainWindow::_action_grid16() { _resize_board(static_cast<int>(lw::GridSize::MAX)); }
void MainWindow::_action_grid14() { _resize_board(static_cast<int>(lw::GridSize::MID)); }
void MainWindow::_action_grid9() { _resize_board(static_cast<int>(lw::GridSize::MIN)); }

void MainWindow::_action_edit_limits() {
    dialogs::EditLimitsDialog dialog(*document(), this);
    _prompts.run_dialog(dialog);
}

void MainWindow::_action_spawner_pattern() {
    show_spawner_pattern_dialog(*document(), _prompts, this);
}

void MainWindow::_action_win_condition() {
    dialogs::WinConditionDialog dialog(*document(), _prompts, this);
    _prompts.run_dialog(dialog);
}

// ---- Recent ----

void MainWindow::_action_browse_recent() {
    dialogs::BrowseDialog dialog(false, document()->level()._grid_size, _prompts, this, nullptr,
                                 &_settings, _images);
    if (_prompts.run_dialog(dialog) != QDialog::Accepted)
        return;
    const QString data = dialog.opened_data().value_or(QString());
    const QString name = dialog.opened_name().value_or(QString());
    // An accepted dialog can still come back without a text; nothing is opened then.
    if (data.isEmpty())
        return;
    // The text is checked before any tab is prepared, so an unusable entry costs only a warning
    // and the tabs stay as they are.
    if (const lw::FileOutcome check = lw::LevelDocument::check_text(data); !check) {
        _prompts.show_warning(this, tr("Error"), check.message);
        return;
    }
    // If the entry's file is open already, its tab is shown and the text from the dialog is not
    // loaded over it.
    if (const int open = _documents->index_of_file(name); open >= 0) {
        _documents->set_current(open);
        return;
    }
    const int before = _documents->count();
    _open_target();
    if (const lw::FileOutcome opened = document()->open_text(data, name, true); !opened) {
        _drop_unused_target(before);
        _prompts.show_warning(this, tr("Error"), opened.message);
        return;
    }
    _update_window_size();
}

void MainWindow::_action_clear_missing_recent() {
    // The same list is used for removing and for counting, so the message gives the number of
    // entries found missing here.
    const QStringList missing = prefs::get_missing_recent_keys(_settings);
    if (missing.isEmpty()) {
        _prompts.show_information(this, tr("Done"), tr("No missing entries."));
        return;
    }
    prefs::clear_missing_recent(_settings, missing);
    _prompts.show_information(this, tr("Done"),
                              tr("Removed %1 missing entries.").arg(missing.size()));
}

// Every answer other than Yes keeps the list.
void MainWindow::_action_clear_all_recent() {
    if (_prompts.message(this, QMessageBox::Question, tr("Clear Recent"),
                         tr("Clear all recent files?"),
                         QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes)
        prefs::clear_recent(_settings);
}

// ---- Cloud ----

void MainWindow::_action_link_cloud() { _documents->current().cloud->link(); }

void MainWindow::_action_save_cloud() { _documents->current().cloud->save(); }

void MainWindow::_action_browse_cloud() {
    const int before = _documents->count();
    // The browsing starts from the current level's commands, but the chosen level may go into
    // another tab. The callback prepares that tab and returns its commands, so that they take over
    // from there.
    const bool opened = _documents->current().cloud->browse([this] {
        _open_target();
        return _documents->current().cloud;
    });
    if (!opened) {
        _drop_unused_target(before);
        return;
    }
    _update_window_size();
}

void MainWindow::_action_copy_to_cloud() { _documents->current().cloud->copy_recent(); }

// ---- Help ----

void MainWindow::_action_about() { _prompts.show_information(this, tr("About"), about_text()); }

void MainWindow::_action_testing_help() {
    // The local address is looked up each time the help is opened, so a change of network shows up
    // the next time.
    _prompts.show_information(this, tr("Testing Help"), testing_help_text(local_ipv4_address()));
}

void MainWindow::_action_tips() { _prompts.show_information(this, tr("Tips"), tips_text()); }

void MainWindow::_action_key_controls() {
    // The text is made from the commands of the action table, which saves keeping a second list of
    // keys in step with it.
    _prompts.show_information(this, tr("Key Controls"), key_controls_text(_actions->commands()));
}

} // namespace editor
