/*
 * Offers a search panel inside the window for running a command or picking a palette item by
 * typing part of its name. open() gathers the entries afresh, and typing filters them through
 * match() into the list. Each row stores the index of its entry, so the entries must not change
 * without the list being refilled. Enter or a click leads to _choose(), which closes the panel and
 * then triggers the action or sets the brush's item.
 */
#include "app/command_search.h"

#include "app/action_table.h"
#include "app/keyboard_shortcuts.h"
#include "app/main_window.h"
#include "model/item_names.h"
#include "view/brush.h"
#include "view/letter_keys.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

namespace {

// The command that opens the search is not offered in it.
const QString OWN_COMMAND = QStringLiteral("find_command");
constexpr int SHOWN_ROWS = 12;

} // namespace

CommandSearch::CommandSearch(ActionTable &table, level_widget::Brush &brush, QWidget *window)
    : QFrame(window), _table(table), _brush(brush) {
    setObjectName(QStringLiteral("command_search"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("command_search_field"));
    _field->setPlaceholderText(tr("Type the name of a command or an item"));
    _field->installEventFilter(this);
    _field->setAccessibleName(tr("Find a command or an item"));
    _list = new QTreeWidget(this);
    _list->setObjectName(QStringLiteral("command_search_list"));
    _list->setAccessibleName(tr("Matching commands and items"));
    _list->setColumnCount(2);
    _list->setHeaderHidden(true);
    _list->setRootIsDecorated(false);
    _list->setUniformRowHeights(true);
    _list->setAllColumnsShowFocus(true);
    // The keyboard stays in the field; the arrows there move in the list.
    _list->setFocusPolicy(Qt::NoFocus);
    _list->header()->setStretchLastSection(false);
    _list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    _list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(_field);
    layout->addWidget(_list);
    connect(_field, &QLineEdit::textChanged, this, &CommandSearch::_show_matches);
    connect(_list, &QTreeWidget::itemClicked, this, &CommandSearch::_choose);
    // Focus moving to a widget outside the panel closes it. _return_focus is dropped first, or
    // _close() would pull the focus back from where the user has just put it. A null `now`, as
    // when the whole application loses focus, leaves the panel open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (isVisible() && now && now != this && !isAncestorOf(now)) {
            _return_focus = nullptr;
            _close();
        }
    });
    hide();
}

// Rates how well the text fits, ignoring case: 0 when it starts with what was typed, 1 when it
// holds every typed word, 2 when the typed letters occur in order with gaps, -1 for no match. For
// “Save to Cloud”, “save” gives 0, “cloud save” 1, “stc” 2 and “sz” -1. Nothing typed gives 0, so
// an empty field lists everything.
int CommandSearch::match(const QString &typed, const QString &text) {
    const QString wanted = typed.simplified().toCaseFolded();
    const QString in = text.toCaseFolded();
    if (in.startsWith(wanted))
        return 0;
    const QStringList words = wanted.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (std::all_of(words.begin(), words.end(),
                    [&in](const QString &word) { return in.contains(word); }))
        return 1;
    qsizetype at = 0;
    for (const QChar c : wanted) {
        if (c == QLatin1Char(' '))
            continue;
        at = in.indexOf(c, at);
        if (at < 0)
            return -1;
        ++at;
    }
    return 2;
}

void CommandSearch::_collect() {
    _entries.clear();
    _table.refresh();
    for (const CommandInfo &command : _table.commands()) {
        const QAction *action = _table.action(command.name.toLatin1().constData());
        if (!action || command.name == OWN_COMMAND)
            continue;
        QStringList keys;
        for (const QKeySequence &key : command.keys)
            keys << key.toString(QKeySequence::NativeText);
        _entries.push_back({command_path(command), command.title, keys.join(QStringLiteral(", ")),
                            command.name, cell_types::CellType::INVALID, action->isEnabled()});
    }
    const QString palette = MainWindow::tr("Palette");
    for (const cell_types::CellType item : cell_types::PLACEABLE_TYPES) {
        const QString name = cell_types::item_name(item);
        // The empty command name marks a palette item; _choose() tells the two kinds of entry
        // apart by it.
        _entries.push_back({MainWindow::tr("%1 › %2").arg(palette, name), name,
                            level_widget::key_letter_of(item), QString(), item, true});
    }
}

// Matches in the title before matches elsewhere in the path; menu order, then palette order,
// among equals.
void CommandSearch::_show_matches(const QString &typed) {
    std::vector<std::pair<int, size_t>> found;
    for (size_t i = 0; i < _entries.size(); ++i) {
        const int in_title = match(typed, _entries[i].title);
        const int in_path = in_title >= 0 ? -1 : match(typed, _entries[i].path);
        // Title matches score 0 to 2 and path matches 3 to 5, so the weakest title match still
        // comes first. An item “Wall” typed as “palette wall” fails on its title, holds both words
        // in its path and scores 3 + 1 = 4.
        if (in_title >= 0 || in_path >= 0)
            found.push_back({in_title >= 0 ? in_title : 3 + in_path, i});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    _list->clear();
    QTreeWidgetItem *first = nullptr;
    for (const auto &[score, index] : found) {
        const Entry &entry = _entries[index];
        auto *item = new QTreeWidgetItem(_list, {entry.path, entry.keys});
        item->setData(0, Qt::UserRole, int(index));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // Disabled commands stay listed but cannot be chosen. The first enabled row becomes
        // current, so Enter takes the best match that can run.
        if (!entry.enabled)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        else if (!first)
            first = item;
    }
    _list->setCurrentItem(first);
    if (first)
        _list->scrollToItem(first);
    if (isVisible())
        _place();
}

void CommandSearch::_place() {
    QWidget *window = parentWidget();
    int top = 0;
    if (const auto *main = qobject_cast<QMainWindow *>(window); main && main->menuWidget())
        top = main->menuWidget()->geometry().bottom() + 1;
    // Leaves 12 pixels at each side, within 240 and 600: a window 500 wide gives 476, one 800 wide
    // gives 600.
    const int width = std::min(600, std::max(window->width() - 24, 240));
    // As many rows as there are matches, up to a dozen.
    const int row_height = _list->sizeHintForRow(0) > 0 ? _list->sizeHintForRow(0) : 20;
    const int rows = std::clamp(_list->topLevelItemCount(), 1, SHOWN_ROWS);
    _list->setVisible(_list->topLevelItemCount() > 0);
    const QMargins margins = layout()->contentsMargins();
    int height = 2 * frameWidth() + margins.top() + margins.bottom() + _field->sizeHint().height();
    // isHidden() and not isVisible(): open() places the panel before showing it, and until then
    // isVisible() is false for the list too.
    if (!_list->isHidden())
        height += layout()->spacing() + row_height * rows + 2 * _list->frameWidth() + 2;
    setGeometry((window->width() - width) / 2, top + 8, width,
                std::min(height, std::max(window->height() - top - 16, 80)));
}

void CommandSearch::open() {
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        _return_focus = focus;
    _collect();
    _field->clear();
    // Called directly because clear() signals no change when the field is already empty, and the
    // rows must be rebuilt for the new entries.
    _show_matches(QString());
    _place();
    show();
    raise();
    _field->setFocus(Qt::ShortcutFocusReason);
}

void CommandSearch::_close() {
    const QPointer<QWidget> back = _return_focus;
    _return_focus = nullptr;
    hide();
    if (back)
        back->setFocus(Qt::OtherFocusReason);
}

void CommandSearch::_choose(QTreeWidgetItem *item) {
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const Entry entry = _entries[size_t(item->data(0, Qt::UserRole).toInt())];
    // Closed before the command runs, so that the focus is back on the earlier widget when the
    // action triggers.
    _close();
    if (entry.command.isEmpty()) {
        _brush.set_item(entry.item);
        return;
    }
    // Looked up and checked again, as the enabled state in the row dates from when the panel
    // opened.
    if (QAction *action = _table.action(entry.command.toLatin1().constData());
        action && action->isEnabled())
        action->trigger();
}

// Sees the field's keys before the field does, and returning true keeps them from it. The list
// takes no focus, so the movement keys are sent to it by hand; other keys go on to the field as
// typing.
bool CommandSearch::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape: _close(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: _choose(_list->currentItem()); return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: QCoreApplication::sendEvent(_list, event); return true;
        default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace editor
