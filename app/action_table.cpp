#include "app/action_table.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

namespace editor {

QMenu *ActionTable::add_menu(QMenuBar *bar, const QString &title, std::vector<Command> commands) {
    _menus.push_back({bar->addMenu(title), std::move(commands), {}});
    // Only actions with a tool tip of their own show one.
    _menus.back().menu->setToolTipsVisible(true);
    _menus.back().menu->installEventFilter(this);
    _fill(_menus.back());
    return _menus.back().menu;
}

void ActionTable::add_unlisted(QWidget *owner, std::vector<Command> commands) {
    for (Command &command : commands) {
        auto *action = new QAction(command.title(), owner);
        action->setObjectName(QLatin1String(command.name));
        const auto changed = _changed.find(action->objectName());
        action->setShortcuts(changed == _changed.end() ? command.keys : changed->second);
        if (command.run)
            connect(action, &QAction::triggered, this, command.run);
        owner->addAction(action);
        _actions[QLatin1String(command.name)] = action;
        _update(action, command);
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
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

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
    if (const auto it = _changed.find(name); it != _changed.end())
        return it->second;
    const Command *command = _find(name);
    return command ? command->keys : QList<QKeySequence>();
}

void ActionTable::set_keys(const QString &name, const QList<QKeySequence> &keys) {
    const Command *command = _find(name);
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

QAction *ActionTable::_make_action(Menu &menu, const Command &command) {
    if (command.existing) {
        menu.menu->addAction(command.existing);
        if (command.name) {
            const QString name = QLatin1String(command.name);
            if (command.existing->objectName().isEmpty())
                command.existing->setObjectName(name);
            _actions[name] = command.existing;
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
        action = group->addAction(command.title());
        action->setCheckable(true);
        menu.menu->addAction(action);
    } else {
        action = menu.menu->addAction(command.title());
    }
    action->setObjectName(QLatin1String(command.name));
    const auto changed = _changed.find(action->objectName());
    const QList<QKeySequence> &shortcuts =
        changed == _changed.end() ? command.keys : changed->second;
    if (!shortcuts.isEmpty())
        action->setShortcuts(shortcuts);
    if (command.run)
        connect(action, &QAction::triggered, this, command.run);
    _actions[QLatin1String(command.name)] = action;
    _update(action, command);
    return action;
}

void ActionTable::_fill(Menu &menu) {
    // The menu's own actions go with it; an action made elsewhere stays with its owner.
    for (QAction *action : menu.menu->actions()) {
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
    menu.holds.assign(menu.commands.size(), false);
    for (size_t i = 0; i < menu.commands.size(); ++i) {
        const Command &command = menu.commands[i];
        if (command.shown && !command.shown())
            continue;
        _make_action(menu, command);
        menu.holds[i] = true;
    }
}

void ActionTable::_update(QAction *action, const Command &command) {
    if (!command.name || command.existing)
        return;
    action->setText(command.title());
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
    return QObject::eventFilter(watched, event);
}

void ActionTable::refresh() {
    for (const auto &[action, command] : _unlisted)
        _update(action, command);
    for (Menu &menu : _menus) {
        bool same = true;
        for (size_t i = 0; i < menu.commands.size() && same; ++i)
            same = menu.holds[i] == (!menu.commands[i].shown || menu.commands[i].shown());
        if (!same) {
            _fill(menu);
            continue;
        }
        for (const Command &command : menu.commands)
            if (command.name && !command.existing)
                if (QAction *found = action(command.name))
                    _update(found, command);
    }
}

} // namespace editor
