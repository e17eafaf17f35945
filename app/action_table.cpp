/*
 * Builds menus and window actions from a list of commands and keeps their texts, keys and states
 * in line with it. add_menu and add_unlisted take the commands in; _fill makes a menu's actions
 * and refresh() updates them, filling a menu again when the set of entries it shows has changed.
 * The free functions choose the mnemonics: candidates lists a text's letters, assign matches
 * letters to texts, and with_mnemonics puts the marks in and remembers the result. _actions finds
 * an action by its command's name, and _changed holds the user's keys, which outlive an action
 * that is made again.
 */
#include "app/action_table.h"

#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include <map>
#include <set>

namespace editor {

bool platform_shows_mnemonics() {
#ifdef Q_OS_MACOS
    return false;
#else
    return true;
#endif
}

namespace {

// The letters of a text that may be its mnemonic, lower case, by preference: the first letters
// (or digits) of its words, then its other letters, then its other digits; each once.
QString candidates(const QString &text) {
    // "Save as" gives "save": s and a start its words, v and e follow as other letters, and the
    // second a and s are already in.
    enum Pass { WORD_STARTS, LETTERS, DIGITS };
    QString letters;
    for (const Pass pass : {WORD_STARTS, LETTERS, DIGITS})
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i).toLower();
            const bool starts = i == 0 || !text.at(i - 1).isLetterOrNumber();
            const bool wanted = pass == WORD_STARTS ? starts
                                : pass == LETTERS   ? text.at(i).isLetter()
                                                    : text.at(i).isNumber();
            if (text.at(i).isLetterOrNumber() && wanted && !letters.contains(c))
                letters.append(c);
        }
    return letters;
}

// Gives text `i` one of its letters: a free one if it has one, else one that an earlier text
// gives up for another of its own (an augmenting path of a bipartite matching).
bool assign(int i, const std::vector<QString> &wants, std::map<QChar, int> &holder,
            std::set<QChar> &visited, std::vector<QChar> &letter) {
    // A free letter is taken before an earlier text is asked to move.
    for (const QChar c : wants[i])
        if (!holder.count(c)) {
            holder[c] = i;
            letter[i] = c;
            return true;
        }
    for (const QChar c : wants[i]) {
        // A letter is tried once per search, which ends the recursion when texts compete for the
        // same letters.
        if (!visited.insert(c).second)
            continue;
        // All letters of this text are held by now, or the first loop would have returned, so at()
        // finds a holder. The call moves that holder to another letter, which leaves c to this
        // text. With "AB" holding a and "A" coming next, "AB" moves to b and "A" gets a. A failed
        // call leaves holder and letter as they were.
        if (assign(holder.at(c), wants, holder, visited, letter)) {
            holder[c] = i;
            letter[i] = c;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<int> mnemonic_positions(const QStringList &texts, const QString &taken) {
    std::vector<int> positions(texts.size(), -1);
    if (!platform_shows_mnemonics())
        return positions;
    std::vector<QString> wants;
    for (const QString &text : texts) {
        // Letters in `taken` are left out here, so the matching cannot hand them out. candidates
        // gives lower case, which is why `taken` must be lower case too.
        QString free;
        for (const QChar c : candidates(text))
            if (!taken.contains(c))
                free.append(c);
        wants.push_back(free);
    }
    std::map<QChar, int> holder;
    // A letter that stays null means that the text got none; its position remains -1.
    std::vector<QChar> letter(texts.size());
    for (int i = 0; i < int(texts.size()); ++i) {
        std::set<QChar> visited;
        assign(i, wants, holder, visited, letter);
    }
    for (int i = 0; i < int(texts.size()); ++i) {
        if (letter[i].isNull())
            continue;
        const QString &text = texts[i];
        // The letter's first place at a word's start, else its first place at all.
        int at = -1;
        // Case is ignored because the letters are kept in lower case. For "Save as" with the
        // letter a this finds 5, the start of "as", not the a at 1.
        for (int j = 0; j < text.size() && at < 0; ++j)
            if (text.at(j).toLower() == letter[i] && (j == 0 || !text.at(j - 1).isLetterOrNumber()))
                at = j;
        for (int j = 0; j < text.size() && at < 0; ++j)
            if (text.at(j).toLower() == letter[i])
                at = j;
        positions[i] = at;
    }
    return positions;
}

// "Cut & paste" with position 0 becomes "&Cut && paste". The position counts in the unmarked text,
// and -1 equals no index, so then just the doubling is done.
QString with_mnemonic(const QString &text, int position) {
    QString marked;
    marked.reserve(text.size() + 2);
    for (int i = 0; i < text.size(); ++i) {
        if (i == position)
            marked.append(QLatin1Char('&'));
        if (text.at(i) == QLatin1Char('&'))
            marked.append(QLatin1Char('&'));
        marked.append(text.at(i));
    }
    return marked;
}

namespace {

QStringList choose_mnemonics(const QStringList &texts) {
    QString taken;
    QStringList plain;
    for (const QString &text : texts) {
        // The marks that texts bring along are gathered from the whole list first, so that no
        // chosen letter collides with one further down.
        const QKeySequence own = QKeySequence::mnemonic(text);
        // key() drops the Alt of the sequence, so "&File" adds "f".
        if (!own.isEmpty())
            taken.append(QKeySequence(own[0].key()).toString().toLower());
        // A text with its own mark goes in as an empty string, which keeps the indexes in step and
        // has no letter to claim. The others lose their "&&" here and get it back from
        // with_mnemonic.
        plain << (own.isEmpty() ? without_mnemonic(text) : QString());
    }
    QStringList marked = texts;
    const std::vector<int> at = mnemonic_positions(plain, taken);
    for (int i = 0; i < texts.size(); ++i)
        if (QKeySequence::mnemonic(texts[i]).isEmpty())
            marked[i] = with_mnemonic(plain[i], at[size_t(i)]);
    return marked;
}

} // namespace

QStringList with_mnemonics(const QStringList &texts) {
    // The same texts get the same letters: a menu is marked again at every refresh of the
    // window's commands, mostly with nothing changed.
    static QHash<QStringList, QStringList> known;
    if (const auto found = known.constFind(texts); found != known.constEnd())
        return *found;
    // Dropping the whole store at 256 lists bounds its size; a list still in use is chosen once
    // more.
    if (known.size() >= 256)
        known.clear();
    return known[texts] = choose_mnemonics(texts);
}

QMenu *ActionTable::add_menu(QMenuBar *bar, const QString &title, std::vector<Command> commands) {
    // push_back may move the other Menu entries, so no reference to one may be kept across this
    // call.
    _menus.push_back({bar->addMenu(title), std::move(commands), {}, title});
    // Only actions with a tool tip of their own show one.
    _menus.back().menu->setToolTipsVisible(true);
    _menus.back().menu->installEventFilter(this);
    _fill(_menus.back());
    // The titles' letters are chosen anew with each title.
    QStringList titles;
    // menu.title is the title as given. The one the QMenu shows may already have a mark, which
    // would count as the text's own and fix its letter.
    for (const Menu &menu : _menus)
        titles << menu.title;
    const QStringList marked = with_mnemonics(titles);
    for (size_t i = 0; i < _menus.size(); ++i)
        if (_menus[i].menu->title() != marked[int(i)])
            _menus[i].menu->setTitle(marked[int(i)]);
    return _menus.back().menu;
}

void ActionTable::add_unlisted(QWidget *owner, std::vector<Command> commands) {
    for (Command &command : commands) {
        auto *action = new QAction(command.title(), owner);
        action->setObjectName(QLatin1String(command.name));
        const auto changed = _changed.find(action->objectName());
        // Keys the user set before the action existed win over the command's own.
        action->setShortcuts(changed == _changed.end() ? command.keys : changed->second);
        if (command.run)
            connect(action, &QAction::triggered, this, command.run);
        owner->addAction(action);
        _actions[QLatin1String(command.name)] = action;
        _update(action, command);
        // The command is moved from last, as the lines above still read it; connect has its own
        // copy of run.
        _unlisted.emplace_back(action, std::move(command));
    }
}

QAction *ActionTable::action(const char *name) const {
    const auto it = _actions.find(QLatin1String(name));
    return it == _actions.end() ? nullptr : it->second;
}

QString without_mnemonic(const QString &text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&&" yields one "&" by stepping over the first. A single "&" is dropped, also at the end
        // of the text, where the bounds check stops the look ahead.
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// Searches hidden commands too, since keys belong to a command whether or not it has an action
// now. The pointer leads into the table's vectors, so it must not be kept past the next add_menu
// or add_unlisted.
const Command *ActionTable::_find(const QString &name) const {
    for (const Menu &menu : _menus)
        for (const Command &command : menu.commands)
            if (command.name && name == QLatin1String(command.name))
                return &command;
    for (const auto &[action, command] : _unlisted)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

QList<QKeySequence> ActionTable::keys(const QString &name) const {
    // An empty list here counts as the user's choice: the command then has no keys, rather than
    // its own.
    if (const auto it = _changed.find(name); it != _changed.end())
        return it->second;
    const Command *command = _find(name);
    return command ? command->keys : QList<QKeySequence>();
}

void ActionTable::set_keys(const QString &name, const QList<QKeySequence> &keys) {
    const Command *command = _find(name);
    // Keys equal to the command's own are erased, not stored, so changed_keys() holds just the
    // departures. An unknown name has nothing to compare with, and its keys are stored as given.
    if (command && keys == command->keys)
        _changed.erase(name);
    else
        _changed[name] = keys;
    if (const auto it = _actions.find(name); it != _actions.end())
        it->second->setShortcuts(keys);
}

std::vector<CommandInfo> ActionTable::commands() const {
    std::vector<CommandInfo> infos;
    for (const Menu &menu : _menus)
        for (const Command &command : menu.commands) {
            if (!command.name)
                continue;
            const QString name = QLatin1String(command.name);
            // An existing action's own text is read, as such a command may lack a title function,
            // and calling an empty one would throw.
            const QString title = command.existing ? command.existing->text() : command.title();
            infos.push_back({name, without_mnemonic(menu.menu->title()), without_mnemonic(title),
                             command.keys, keys(name)});
        }
    for (const auto &[action, command] : _unlisted) {
        const QString name = QLatin1String(command.name);
        infos.push_back(
            {name, QString(), without_mnemonic(command.title()), command.keys, keys(name)});
    }
    return infos;
}

QAction *ActionTable::_make_action(Menu &menu, const Command &command, const QString &text) {
    if (command.existing) {
        menu.menu->addAction(command.existing);
        if (command.name) {
            const QString name = QLatin1String(command.name);
            if (command.existing->objectName().isEmpty())
                command.existing->setObjectName(name);
            _actions[name] = command.existing;
            // Without keys from the user the action keeps the shortcuts it came with; command.keys
            // is not applied to it.
            if (_changed.count(name))
                command.existing->setShortcuts(_changed.at(name));
        }
        return command.existing;
    }
    if (!command.name)
        return menu.menu->addSeparator();
    QAction *action = nullptr;
    if (command.checked) {
        // One exclusive group per menu for its checkable entries.
        auto *group = menu.menu->findChild<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly);
        if (!group)
            group = new QActionGroup(menu.menu);
        // The group becomes the action's parent, so _fill has to look through the group to see
        // that the menu owns the action.
        action = group->addAction(text);
        action->setCheckable(true);
        menu.menu->addAction(action);
    } else {
        action = menu.menu->addAction(text);
    }
    action->setObjectName(QLatin1String(command.name));
    const auto changed = _changed.find(action->objectName());
    const QList<QKeySequence> &shortcuts =
        changed == _changed.end() ? command.keys : changed->second;
    if (!shortcuts.isEmpty())
        action->setShortcuts(shortcuts);
    // setChecked does not emit triggered, so _update can set the check mark without running the
    // command.
    if (command.run)
        connect(action, &QAction::triggered, this, command.run);
    _actions[QLatin1String(command.name)] = action;
    _update(action, command);
    return action;
}

void ActionTable::_fill(Menu &menu) {
    // The menu's own actions go with it; an action made elsewhere stays with its owner.
    for (QAction *action : menu.menu->actions()) {
        // actions() returns a list of its own, so deleting an action does not disturb the loop.
        const QObject *owner = action->parent();
        if (owner && owner != menu.menu && qobject_cast<const QActionGroup *>(owner))
            owner = owner->parent();
        if (owner == menu.menu) {
            _actions.erase(action->objectName());
            delete action;
        } else {
            menu.menu->removeAction(action);
        }
    }
    // Pointers to the actions deleted above are dropped here, and a command that stays hidden
    // keeps its null.
    menu.made.assign(menu.commands.size(), nullptr);
    std::vector<size_t> shown;
    QStringList texts;
    for (size_t i = 0; i < menu.commands.size(); ++i) {
        const Command &command = menu.commands[i];
        if (command.shown && !command.shown())
            continue;
        shown.push_back(i);
        // Separators add no text. With New, a separator and Quit shown, texts has two entries, and
        // `next` below skips the separator by the same test to stay in step.
        if (command.existing)
            texts << command.existing->text();
        else if (command.name)
            texts << command.title();
    }
    // Each entry is made with its mnemonic, rather than given it by a second change of its text.
    const QStringList marked = with_mnemonics(texts);
    int next = 0;
    for (const size_t i : shown) {
        const Command &command = menu.commands[i];
        menu.made[i] = _make_action(menu, command,
                                    command.existing || command.name ? marked[next++] : QString());
    }
    // _make_action does not use the text for an existing action, so that one gets its mark here.
    _mark(menu);
}

// Titles come from the commands, not from the actions, whose texts already hold marks that would
// pass for their own.
void ActionTable::_mark(Menu &menu) {
    std::map<const QAction *, QString> titles;
    for (size_t i = 0; i < menu.commands.size(); ++i) {
        const Command &command = menu.commands[i];
        if (menu.made[i] && command.name && !command.existing)
            titles[menu.made[i]] = command.title();
    }
    mark_menu(menu.menu, titles);
}

void ActionTable::mark_menu(QMenu *menu, const std::map<const QAction *, QString> &titles) {
    QStringList texts;
    std::vector<QAction *> actions;
    // Entries put in elsewhere (a dock's toggle, a submenu and its entries) keep the mark their
    // text has, or get one.
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            continue;
        const auto title = titles.find(entry);
        texts << (title != titles.end() ? title->second : entry->text());
        actions.push_back(entry);
        // Entries of such a submenu are not in the table, so they go by their own texts, at any
        // depth.
        if (title == titles.end() && entry->menu())
            mark_menu(entry->menu(), {});
    }
    const QStringList marked = with_mnemonics(texts);
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i]->text() != marked[int(i)])
            actions[i]->setText(marked[int(i)]);
}

void ActionTable::_update(QAction *action, const Command &command) {
    // An existing action's state is left to whoever made it.
    if (!command.name || command.existing)
        return;
    action->setEnabled(!command.enabled || command.enabled());
    if (command.checked)
        action->setChecked(command.checked());
    if (command.tip) {
        const QString tip = command.tip();
        action->setToolTip(tip);
        action->setStatusTip(tip);
    }
}

bool ActionTable::eventFilter(QObject *watched, QEvent *event) {
    // A menu gives the status note of the entry under the pointer only while it is enabled; it
    // goes to the menu's owner, which passes it on to the window's status bar.
    if (event->type() == QEvent::MouseMove)
        if (auto *menu = qobject_cast<QMenu *>(watched))
            if (QAction *action = menu->actionAt(static_cast<QMouseEvent *>(event)->pos()))
                if (!action->isEnabled() && !action->statusTip().isEmpty())
                    action->showStatusText(menu->parentWidget() ? menu->parentWidget() : menu);
    // The base class gives false, so the menu still handles the move itself.
    return QObject::eventFilter(watched, event);
}

void ActionTable::refresh() {
    for (const auto &[action, command] : _unlisted) {
        action->setText(command.title());
        _update(action, command);
    }
    for (Menu &menu : _menus) {
        bool same = true;
        // A hidden command has made[i] null; once its shown() gives true the two sides differ, the
        // loop ends and the menu is filled again.
        for (size_t i = 0; i < menu.commands.size() && same; ++i)
            same =
                (menu.made[i] != nullptr) == (!menu.commands[i].shown || menu.commands[i].shown());
        if (!same) {
            // _fill also updates and marks, so the rest is skipped. It deletes the menu's own
            // actions, so a pointer that action() gave earlier must be asked for again.
            _fill(menu);
            continue;
        }
        for (size_t i = 0; i < menu.commands.size(); ++i)
            if (menu.made[i])
                _update(menu.made[i], menu.commands[i]);
        _mark(menu);
    }
}

} // namespace editor
