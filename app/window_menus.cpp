/*
 * Fills the menu bar, the tool bar and the board's context menu from rows of Command values, which
 * an ActionTable turns into actions. The lambdas at the top shape the rows, whose callbacks run
 * long after the build and so hold their pointers by value. The table and the stored shortcuts
 * come first and the menus next, since the tool bar takes its actions from the table by name. At
 * the end, signals of the undo group, the document set, the zoom and the board tool are tied to
 * one refresh of the table, and two of the tool's signals to the status line as well.
 */
#include "app/window_menus.h"

#include "app/action_table.h"
#include "app/board_tool.h"
#include "app/cloud_commands.h"
#include "app/colour_letters.h"
#include "app/command_search.h"
#include "app/document_set.h"
#include "app/keyboard_shortcuts.h"
#include "app/layer_choice.h"
#include "app/main_window.h"
#include "app/paint_tools.h"
#include "app/problems_panel.h"
#include "app/replace_command.h"
#include "app/selection_commands.h"
#include "app/tool.h"
#include "app/tool_bar_style.h"
#include "model/level_document.h"
#include "view/letter_keys.h"
#include "view/level_view.h"
#include "view/zoom.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoGroup>

#include <utility>
#include <vector>

namespace editor {

namespace lw = level_widget;

// The menus as one table: each command with its name, text, keys, what it runs and when it is
// enabled. Entries that open a dialog end in "…".
void build_window_menus(MainWindow &window) {
    MainWindow *self = &window;
    using lw::Turn;
    using Kind = BoardTool::Kind;
    QMenuBar *bar = self->menuBar();
    self->_actions = new ActionTable(self);
    // Runs while the table is still empty, so the stored shortcuts are in place before the first
    // add_menu() brings commands with their built-in keys.
    load_keyboard_shortcuts(*self->_actions, self->_settings);
    // A Command takes its text as a function. This wraps a title that stays the same; Undo, Redo
    // and the size entry pass functions that work out their text at each call, so a refresh can
    // change it.
    const auto text = [](const QString &title) { return [title] { return title; }; };
    const auto keys = [](const char *shortcut) {
        return QList<QKeySequence>{QKeySequence(QLatin1String(shortcut))};
    };
    // The outer lambda captures by reference and may be used only inside this function. The inner
    // one copies self and the method pointer, because the locals are gone when the user picks the
    // command.
    const auto command = [&](const char *name, const QString &title, void (MainWindow::*run)(),
                             QList<QKeySequence> shortcuts = {}) {
        return Command{name, text(title), std::move(shortcuts), [self, run] { (self->*run)(); }};
    };
    BoardTool *tools = self->_board_tool;
    SelectionCommands *commands = self->_selection_commands;
    // QKeySequence(key) takes just the first of the platform's bindings for a standard key, so
    // these entries get one shortcut each. Undo and redo use keyBindings() to get the whole list.
    const auto selection = [&](const char *name, const QString &title,
                               void (SelectionCommands::*run)(), QKeySequence::StandardKey key) {
        return Command{
            name, text(title), {QKeySequence(key)}, [commands, run] { (commands->*run)(); }};
    };
    const auto turn = [&](const char *name, Turn turn, const char *shortcut) {
        // The enabled state and, below, the tip ask SelectionCommands about the same turn each
        // time they are called, so an entry that cannot run can also tell why.
        Command entry{name, text(SelectionCommands::turn_name(turn)), keys(shortcut),
                      [commands, turn] { commands->turn(turn); },
                      [commands, turn] { return commands->can_turn(turn); }};
        entry.tip = [commands, turn] { return commands->why_not_turn(turn); };
        return entry;
    };
    // The extra key is added only where the platform does not bind it to redo already, so no
    // sequence stands twice in the list; it goes last, after the platform's own keys.
    QList<QKeySequence> redo_keys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redo_keys.contains(lw::extra_redo_key()))
        redo_keys.append(lw::extra_redo_key());
    // Undo and redo act on the current level's history.
    DocumentSet *documents = self->_documents;
    // A QUndoGroup speaks for its active stack, so this one pointer serves whichever level is
    // active. The undo and redo commands ask for document() when they run, not here, and so reach
    // the level that is current then.
    QUndoGroup *history = documents->undo_group();

    self->_actions->add_menu(
        bar, MainWindow::tr("File"),
        {command("new", MainWindow::tr("New"), &MainWindow::_action_new, keys("Ctrl+N")),
         command("open", MainWindow::tr("Open…"), &MainWindow::_action_open, keys("Ctrl+O")),
         command("open_recent", MainWindow::tr("Open Recent…"), &MainWindow::_action_browse_recent),
         command("open_folder", MainWindow::tr("Open Folder…"), &MainWindow::_action_open_folder),
         command("save", MainWindow::tr("Save"), &MainWindow::_action_save, keys("Ctrl+S")),
         command("save_as", MainWindow::tr("Save As…"), &MainWindow::_action_save_as,
                 keys("Ctrl+Shift+S")),
         command("export_picture", MainWindow::tr("Export Picture…"),
                 &MainWindow::_action_export_picture, keys("Ctrl+Shift+E")),
         separator(),
         command("quit", MainWindow::tr("Quit"), &MainWindow::_action_quit, keys("Ctrl+Q"))});

    self->_actions->add_menu(
        bar, MainWindow::tr("Edit"),
        {Command{"undo",
                 [history] {
                     // undoText() is empty when nothing can be undone, and also for a step without
                     // a text; the entry then reads plain “Undo”. A step called “Paint” gives
                     // “Undo Paint”.
                     const QString step = history->undoText();
                     return step.isEmpty() ? MainWindow::tr("Undo")
                                           : MainWindow::tr("Undo %1").arg(step);
                 },
                 QKeySequence::keyBindings(QKeySequence::Undo),
                 [documents] { documents->document()->undo(); },
                 [history] { return history->canUndo(); }},
         Command{"redo",
                 [history] {
                     // The same for redo: after “Paint” is undone the text is “Redo Paint”, and a
                     // new step, which drops what could be redone, brings back plain “Redo”.
                     const QString step = history->redoText();
                     return step.isEmpty() ? MainWindow::tr("Redo")
                                           : MainWindow::tr("Redo %1").arg(step);
                 },
                 redo_keys, [documents] { documents->document()->redo(); },
                 [history] { return history->canRedo(); }},
         separator(),
         Command{"toggle_size",
                 [self] { return self->_size_menu_string(); },
                 {},
                 [self] { self->_action_toggle_size(); }},
         command("toggle_crosshairs", MainWindow::tr("Toggle Cross-Hairs"),
                 &MainWindow::_action_toggle_crosshairs),
         // Ctrl++ too, where the platform knows it as zooming in.
         command("zoom_in", MainWindow::tr("Zoom In"), &MainWindow::_action_zoom_in,
                 {QKeySequence(QStringLiteral("Ctrl+=")), QKeySequence(QKeySequence::ZoomIn)}),
         command("zoom_out", MainWindow::tr("Zoom Out"), &MainWindow::_action_zoom_out,
                 keys("Ctrl+-")),
         command("zoom_reset", MainWindow::tr("Actual Size"), &MainWindow::_action_zoom_reset,
                 keys("Ctrl+0")),
         command("zoom_fit", MainWindow::tr("Fit to Window"), &MainWindow::_action_zoom_fit,
                 keys("Ctrl+9")),
         separator(), command("clear", MainWindow::tr("Clear All"), &MainWindow::_action_clear),
         command("clear_rocks", MainWindow::tr("Clear with rocks"),
                 &MainWindow::_action_clear_rocks),
         command("clear_water", MainWindow::tr("Clear with water"),
                 &MainWindow::_action_clear_water),
         command("clear_sand", MainWindow::tr("Clear with sand"), &MainWindow::_action_clear_sand),
         command("clear_mud", MainWindow::tr("Clear with mud"), &MainWindow::_action_clear_mud),
         separator(),
         selection("select_all", MainWindow::tr("Select All"), &SelectionCommands::select_all,
                   QKeySequence::SelectAll),
         selection("cut", MainWindow::tr("Cut"), &SelectionCommands::cut, QKeySequence::Cut),
         selection("copy", MainWindow::tr("Copy"), &SelectionCommands::copy, QKeySequence::Copy),
         selection("paste", MainWindow::tr("Paste"), &SelectionCommands::paste,
                   QKeySequence::Paste),
         selection("delete", MainWindow::tr("Delete"), &SelectionCommands::delete_selection,
                   QKeySequence::Delete),
         Command{"replace_item",
                 text(MainWindow::tr("Replace Item…")),
                 {QKeySequence(Qt::CTRL | Qt::Key_H)},
                 [self, tools] { replace_item_command(*tools, self->_prompts, self); }},
         separator(),
         // With Shift, so that no letter of the palette is taken.
         turn("mirror_horizontally", Turn::MIRROR_HORIZONTALLY, "Ctrl+Shift+H"),
         turn("mirror_vertically", Turn::MIRROR_VERTICALLY, "Ctrl+Shift+V"),
         turn("rotate_180", Turn::ROTATE_180, "Ctrl+Shift+T"),
         turn("rotate_clockwise", Turn::ROTATE_CLOCKWISE, "Ctrl+Shift+R"),
         turn("rotate_counter_clockwise", Turn::ROTATE_COUNTER_CLOCKWISE, "Ctrl+Shift+L")});

    // Tool shortcuts leave the letter keys, Tab and Space to the palette.
    const char *const tool_names[BoardTool::KIND_COUNT] = {"tool_paint", "tool_rectangle",
                                                           "tool_fill", "tool_select", "tool_pick"};
    std::vector<Command> tool_commands;
    // The names above must follow the order of BoardTool::Kind, since k picks both. The keys count
    // up from Ctrl+1: k = 0 gives Ctrl+1, k = 4 gives Ctrl+5. A ninth tool would get Ctrl+9, which
    // Fit to Window already has. A kind added without a name would leave a null pointer at the end
    // of the array.
    for (int k = 0; k < BoardTool::KIND_COUNT; ++k) {
        const auto kind = static_cast<Kind>(k);
        Command tool{tool_names[k],
                     text(tools->tool(kind).name()),
                     {QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + k))},
                     [tools, kind] { tools->set_kind(kind); }};
        // Read from the board tool rather than kept here, so the mark is also right after a change
        // of tool made elsewhere; kindChanged, connected below, triggers the refresh.
        tool.checked = [tools, kind] { return tools->kind() == kind; };
        tool_commands.push_back(std::move(tool));
    }
    // Rectangles paint only their border while this is on (Shift at the press does too).
    auto *border = new QAction(MainWindow::tr("Border Only"), self);
    border->setObjectName(QStringLiteral("rectangle_border"));
    border->setCheckable(true);
    border->setToolTip(MainWindow::tr("Rectangle paints only the border (also with Shift)"));
    // The tool is fetched at each toggle. static_cast checks nothing, so the tool held under
    // Kind::RECTANGLE has to be a RectangleTool.
    QObject::connect(border, &QAction::toggled, self, [tools](bool on) {
        static_cast<RectangleTool &>(tools->tool(Kind::RECTANGLE)).set_border_only(on);
    });
    tool_commands.push_back(separator());
    // Hands over a ready action instead of the parts of a new one. It gets no name here, so the
    // tool bar below adds it by its pointer and not through action(name).
    Command border_entry;
    border_entry.existing = border;
    tool_commands.push_back(border_entry);
    QMenu *tools_menu =
        self->_actions->add_menu(bar, MainWindow::tr("Tools"), std::move(tool_commands));
    QToolBar *tool_bar = self->addToolBar(MainWindow::tr("Tools"));
    // QMainWindow::saveState() and restoreState() recognise a tool bar by its object name, so a
    // renamed bar would not match a state stored under the old name.
    tool_bar->setObjectName(QStringLiteral("tools"));
    tool_bar->setMovable(false);
    tool_bar->setStyle(new ToolBarStyle(tool_bar));
    // These are the menu's own QAction objects, so the check mark and the enabled state need no
    // second update. The Tools menu has to be added before this loop, or the table would have no
    // actions under these names.
    for (const char *name : tool_names)
        tool_bar->addAction(self->_actions->action(name));
    tool_bar->addSeparator();
    tool_bar->addAction(border);
    add_layer_choice(*self, tools_menu, *tools);
    // The button that shows the tools a narrow window leaves out has no text of its own.
    if (auto *more = tool_bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(MainWindow::tr("More tools"));

    // toggleViewAction() is Qt's own checkable action, which shows and hides the panel and follows
    // its visibility, so this row needs neither a callback nor a checked function.
    Command panel;
    panel.name = "toggle_problems";
    panel.existing = self->_problems_panel->toggleViewAction();
    Command letters;
    letters.name = "colour_letters";
    letters.existing =
        make_colour_letters_action(self->_level_widget, self->_palette, self->_settings, self);
    self->_actions->add_menu(
        bar, MainWindow::tr("Options"),
        {command("grid16", MainWindow::tr("28×16 Grid"), &MainWindow::_action_grid16),
         command("grid14", MainWindow::tr("25×14 Grid"), &MainWindow::_action_grid14),
         command("grid9", MainWindow::tr("17×9 Grid"), &MainWindow::_action_grid9), separator(),
         command("edit_limits", MainWindow::tr("Edit Limits…"), &MainWindow::_action_edit_limits),
         command("spawner_pattern", MainWindow::tr("Spawner Pattern…"),
                 &MainWindow::_action_spawner_pattern),
         command("win_condition", MainWindow::tr("Win Condition…"),
                 &MainWindow::_action_win_condition),
         separator(), panel, letters, separator(),
         Command{"keyboard_shortcuts", text(MainWindow::tr("Keyboard Shortcuts…")), {}, [self] {
                     edit_keyboard_shortcuts(*self->_actions, self->_settings, self->_prompts,
                                             self);
                 }},
         Command{"cloud_service", text(MainWindow::tr("Cloud Service…")), {}, [self] {
                     if (const auto note = choose_cloud_service(self->_cloud, self->_settings,
                                                                self->_prompts, self))
                         self->_show_note(*note);
                 }}});

    self->_actions->add_menu(
        bar, MainWindow::tr("Recent"),
        {command("browse_recent", MainWindow::tr("Browse Recent…"),
                 &MainWindow::_action_browse_recent),
         command("clear_missing_recent", MainWindow::tr("Clear Missing Recent…"),
                 &MainWindow::_action_clear_missing_recent),
         command("clear_all_recent", MainWindow::tr("Clear All Recent…"),
                 &MainWindow::_action_clear_all_recent)});

    // Unlinked, the Cloud menu offers linking only.
    const auto cloud = [self](Command entry, bool when_linked) {
        entry.shown = [self, when_linked] {
            // True when the entry fits the state. Unlinked, the id is empty: true != false shows
            // the linking entry, true != true hides the others. Linked, the id is set: false !=
            // false hides it and false != true shows the others. The id is read at each call, so a
            // refresh after linking swaps the entries.
            return self->_cloud.user_id().isEmpty() != when_linked;
        };
        return entry;
    };
    // link_cloud and relink_cloud run the same method under two texts. Their when_linked values
    // are opposite, so exactly one of them is meant for either state; the other three entries go
    // with relink_cloud.
    self->_actions
        ->add_menu(bar, MainWindow::tr("Cloud"),
                   {cloud(command("link_cloud", MainWindow::tr("Link to Cloud…"),
                                  &MainWindow::_action_link_cloud),
                          false),
                    cloud(command("copy_to_cloud", MainWindow::tr("Copy Recent to Cloud…"),
                                  &MainWindow::_action_copy_to_cloud),
                          true),
                    cloud(command("save_cloud", MainWindow::tr("Save to Cloud…"),
                                  &MainWindow::_action_save_cloud, keys("Ctrl+Shift+U")),
                          true),
                    cloud(command("browse_cloud", MainWindow::tr("Browse Cloud…"),
                                  &MainWindow::_action_browse_cloud, keys("Ctrl+Shift+B")),
                          true),
                    cloud(command("relink_cloud", MainWindow::tr("Re-link to Cloud…"),
                                  &MainWindow::_action_link_cloud),
                          true)})
        ->setObjectName(QStringLiteral("cloud_menu"));

    self->_actions->add_menu(
        bar, MainWindow::tr("Help"),
        {command("about", MainWindow::tr("About"), &MainWindow::_action_about),
         command("testing_help", MainWindow::tr("Testing Help"), &MainWindow::_action_testing_help),
         command("tips", MainWindow::tr("Tips"), &MainWindow::_action_tips),
         command("key_controls", MainWindow::tr("Key Controls"), &MainWindow::_action_key_controls),
         // The search is made the first time it is asked for.
         Command{
             "find_command",
             text(MainWindow::tr("Find Command…")),
             {QKeySequence(QStringLiteral("Ctrl+Shift+P")), QKeySequence(QStringLiteral("Ctrl+K"))},
             [self] {
                 // Found again by its object name, which CommandSearch has to carry itself, as
                 // nothing here sets it; without that name each call would make a further search.
                 // Only direct children are looked at, and the window is the parent given below.
                 auto *search = self->findChild<CommandSearch *>(QStringLiteral("command_search"),
                                                                 Qt::FindDirectChildrenOnly);
                 if (!search)
                     search = new CommandSearch(*self->_actions, *self->_board_tool->brush(), self);
                 search->open();
             }}});

    // The tabs' commands, by their keys alone: the menus stay as they are.
    self->_actions->add_unlisted(
        self,
        {command("close_tab", MainWindow::tr("Close"), &MainWindow::_action_close_tab,
                 keys("Ctrl+W")),
         command("next_tab", MainWindow::tr("Next Tab"), &MainWindow::_action_next_tab,
                 {QKeySequence(QStringLiteral("Ctrl+Tab")),
                  QKeySequence(QStringLiteral("Ctrl+PgDown"))}),
         command("previous_tab", MainWindow::tr("Previous Tab"), &MainWindow::_action_previous_tab,
                 {QKeySequence(QStringLiteral("Ctrl+Shift+Tab")),
                  QKeySequence(QStringLiteral("Ctrl+Shift+Backtab")),
                  QKeySequence(QStringLiteral("Ctrl+PgUp"))})});

    // The board's context menu, opened from the keyboard where the cell has no settings: the
    // commands on the selection and the clipboard, and the turns.
    tools->set_context_menu([self](QMenu &menu) {
        // These are the Edit menu's own actions, looked up when the menu is filled. The empty
        // string stands for a separator and is tested before the lookup; a name for which the
        // table has no action is left out.
        for (const char *name :
             {"cut", "copy", "paste", "delete", "select_all", "", "mirror_horizontally",
              "mirror_vertically", "rotate_180", "rotate_clockwise", "rotate_counter_clockwise"})
            if (!*name)
                menu.addSeparator();
            else if (QAction *action = self->_actions->action(name))
                menu.addAction(action);
    });

    // What the enabled states and texts follow.
    const auto refresh = [self] { self->_actions->refresh(); };
    // self is the context object, so Qt drops these connections with the window. The group's
    // signals also fire when another stack becomes active, so switching levels brings Undo and
    // Redo up to date.
    QObject::connect(history, &QUndoGroup::canUndoChanged, self, refresh);
    QObject::connect(history, &QUndoGroup::canRedoChanged, self, refresh);
    QObject::connect(history, &QUndoGroup::undoTextChanged, self, refresh);
    QObject::connect(history, &QUndoGroup::redoTextChanged, self, refresh);
    // The braced list needs all three signals to have the same signature; one with other
    // parameters has to be connected on its own.
    for (auto signal : {&DocumentSet::added, &DocumentSet::removed, &DocumentSet::currentChanged})
        QObject::connect(documents, signal, self, refresh);
    QObject::connect(self->_level_widget->zoom(), &lw::Zoom::changed, self, refresh);
    QObject::connect(tools, &BoardTool::selectionChanged, self, refresh);
    QObject::connect(tools, &BoardTool::kindChanged, self, refresh);
    QObject::connect(tools, &BoardTool::liftedChanged, self, refresh);
    // Qt calls slots in the order they were connected, so the table is refreshed before the status
    // line is updated. liftedChanged refreshes the table alone.
    QObject::connect(tools, &BoardTool::kindChanged, self, [self] { self->_update_status(); });
    QObject::connect(tools, &BoardTool::selectionChanged, self, [self] { self->_update_status(); });
    // The entries put into the menus by hand (the layer choice) get their letters too.
    self->_actions->refresh();
}

} // namespace editor
