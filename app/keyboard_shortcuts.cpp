/*
 * Carries the commands' keys between the action table, the settings and the dialog. The settings
 * hold only what differs from a command's default keys, as portable text, so a command without an
 * entry has its defaults. An edit goes to this window's table and the settings first, and the
 * other windows are then set from what was saved.
 */
#include "app/keyboard_shortcuts.h"

#include "app/action_table.h"
#include "app/main_window.h"
#include "dialogs/prompts.h"
#include "dialogs/shortcuts_dialog.h"
#include "prefs/prefs.h"

#include <QApplication>

namespace editor {

namespace {

QList<QKeySequence> keys_from_text(const QString &text) {
    QList<QKeySequence> keys = QKeySequence::listFromString(text, QKeySequence::PortableText);
    // Text that names no key can leave an empty sequence; with it removed, an empty list means a
    // command whose keys were taken away.
    keys.removeAll(QKeySequence());
    return keys;
}

} // namespace

QString command_path(const CommandInfo &command) {
    return command.menu.isEmpty() ? command.title
                                  : MainWindow::tr("%1 › %2").arg(command.menu, command.title);
}

void load_keyboard_shortcuts(ActionTable &table, const prefs::Settings &settings) {
    // Touches just the commands that have an entry; the rest keep the keys they have.
    for (const auto &[name, text] : settings.get_shortcuts())
        table.set_keys(name, keys_from_text(text));
}

void edit_keyboard_shortcuts(ActionTable &table, prefs::Settings &settings,
                             const dialogs::Prompts &prompts, QWidget *parent) {
    std::vector<dialogs::ShortcutRow> rows;
    for (const CommandInfo &command : table.commands())
        rows.push_back({command.name, command_path(command), command.default_keys, command.keys});
    dialogs::ShortcutsDialog dialog(std::move(rows), parent);
    if (prompts.run_dialog(dialog) != QDialog::Accepted)
        return;
    for (const dialogs::ShortcutRow &row : dialog.rows()) {
        table.set_keys(row.name, row.keys);
        // The lists are compared in order, so the same keys in another order count as a change.
        // Removing the entry lets the command follow its default again.
        if (row.keys == row.default_keys)
            settings.remove_shortcut(row.name);
        else
            settings.set_shortcut(row.name,
                                  QKeySequence::listToString(row.keys, QKeySequence::PortableText));
    }
    settings.sync();
    // The process's other windows take the keys at once.
    const std::map<QString, QString> saved = settings.get_shortcuts();
    // Only main windows are wanted, each holding its table as a direct child; the table edited
    // above is skipped, as it has its keys already.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *other = widget->findChild<ActionTable *>(QString(), Qt::FindDirectChildrenOnly);
        if (!other || other == &table || !qobject_cast<MainWindow *>(widget))
            continue;
        // Goes through all commands, not just the saved ones: a command put back from F7 to its
        // default F5 has no entry any more, and would otherwise keep F7 in the other windows.
        for (const CommandInfo &command : other->commands()) {
            const auto kept = saved.find(command.name);
            other->set_keys(command.name, kept == saved.end() ? command.default_keys
                                                              : keys_from_text(kept->second));
        }
    }
}

} // namespace editor
