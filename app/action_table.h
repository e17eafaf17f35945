// The window's commands as one table: for each its name, menu text, keys, what it runs and when
// it is enabled, checked or shown. Menus are built from the table, and refresh() brings every
// action's text and state back in line with it, so that no command keeps its state by hand.
// The keys the user gives a command replace its own in the table, so that they hold for an
// action made again too (the Cloud menu's entries come and go). Where the platform shows
// mnemonics, the table gives every menu title and entry that has none a letter of its own
// (Alt+F opens File), chosen from the shown text, so that translations need no "&" of theirs.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace editor {

// One entry of a menu. An entry without a name is a separator.
struct Command {
    Command() = default;
    Command(const char *name_, std::function<QString()> title_, QList<QKeySequence> keys_,
            std::function<void()> run_, std::function<bool()> enabled_ = {})
        : name(name_), title(std::move(title_)), keys(std::move(keys_)), run(std::move(run_)),
          enabled(std::move(enabled_)) {}

    // The action's object name, by which scripts and tests find it in any language.
    const char *name = nullptr;
    // The menu text, asked again at each refresh.
    std::function<QString()> title;
    QList<QKeySequence> keys;
    std::function<void()> run;
    // Empty: always enabled.
    std::function<bool()> enabled;
    // Set: the action is checkable, and the checkable entries of one menu exclude each other.
    std::function<bool()> checked;
    // Empty: always in its menu; otherwise the menu holds the entry only while it gives true.
    std::function<bool()> shown;
    // An action made elsewhere (a dock's toggle), put into the menu as it is but for the
    // mnemonic that its text gets.
    QAction *existing = nullptr;
    // Set: the action's tool tip and status note, asked again at each refresh (empty: none of
    // its own); shown in the menu and in the status bar also while the entry is disabled.
    std::function<QString()> tip;
};

inline Command separator() { return Command(); }

// Mnemonics for the entries of one menu (or the titles of a bar): for each text the position of
// its letter, or -1. As many texts as can get a letter of their own that `taken` (lower case)
// does not hold; each prefers the first letters (or digits) of its words, in order, then its
// other letters, then its other digits, and keeps a letter it chose unless a later text has no
// other and it has another left.
// Where the platform shows no mnemonics, every position is -1.
std::vector<int> mnemonic_positions(const QStringList &texts, const QString &taken = QString());
// The text with the mnemonic mark before the letter at `position` (none for -1); a "&" of the
// text itself is kept as a plain "&".
QString with_mnemonic(const QString &text, int position);
// The texts of one menu (or the titles of a bar), each with a mnemonic: a text with a mark of
// its own keeps it, the others get free letters by mnemonic_positions.
QStringList with_mnemonics(const QStringList &texts);
// Whether this platform's menus show mnemonics (macOS: none).
bool platform_shows_mnemonics();
// A command as the keyboard settings and the command search list it.
struct CommandInfo {
    QString name;
    // Its menu's title and its text now, without the marks of their mnemonics.
    QString menu;
    QString title;
    QList<QKeySequence> default_keys;
    QList<QKeySequence> keys;
};

// The text without the "&" that marks a mnemonic ("&&" stands for one "&").
QString without_mnemonic(const QString &text);

class ActionTable : public QObject {
    Q_OBJECT

public:
    bool eventFilter(QObject *watched, QEvent *event) override;

    explicit ActionTable(QObject *parent) : QObject(parent) {}

    // Adds a menu titled `title` to `bar`, holding the commands; gives the menu.
    QMenu *add_menu(QMenuBar *bar, const QString &title, std::vector<Command> commands);
    // Commands that no menu holds, as actions of `owner` (the window): their keys work wherever
    // the window's do, and refresh() keeps them in line like the menus' entries.
    void add_unlisted(QWidget *owner, std::vector<Command> commands);
    // The action of the named command, or null while its menu does not hold it.
    QAction *action(const char *name) const;
    // Every action's text, enabled and checked state from its command; a menu whose entries
    // come and go is filled again when the entries it shows change.
    void refresh();

    // Every named command of every menu in menu order, whether its menu holds it now or not,
    // then the commands that no menu holds (with no menu's title).
    std::vector<CommandInfo> commands() const;
    // The named command's keys: the user's where the user gave it some, else its own.
    QList<QKeySequence> keys(const QString &name) const;
    // Gives the named command `keys` from now on, on its action at once and whenever the action
    // is made again; keys the same as its own make it keep its own. A name that no menu holds
    // yet keeps the keys for when one does.
    void set_keys(const QString &name, const QList<QKeySequence> &keys);
    // The keys the user gave commands in place of their own, by name.
    const std::map<QString, QList<QKeySequence>> &changed_keys() const { return _changed; }

private:
    struct Menu {
        QMenu *menu;
        std::vector<Command> commands;
        // Each command's action while the menu holds it (a separator's too), else null.
        std::vector<QAction *> made;
        QString title;
    };

    void _fill(Menu &menu);
    // Makes the command's action, shown as `text`.
    QAction *_make_action(Menu &menu, const Command &command, const QString &text);
    static void _update(QAction *action, const Command &command);
    // Gives the menu's entries their mnemonics, in the order they are shown.
    void _mark(Menu &menu);
    // The same for any menu, the table's entries by `titles`, the others by their texts.
    static void mark_menu(QMenu *menu, const std::map<const QAction *, QString> &titles);
    const Command *_find(const QString &name) const;

    std::vector<Menu> _menus;
    std::vector<std::pair<QAction *, Command>> _unlisted;
    std::map<QString, QAction *> _actions;
    std::map<QString, QList<QKeySequence>> _changed;
};

} // namespace editor
