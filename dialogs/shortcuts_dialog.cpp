/*
 * Edits the keys of a list of commands in a copy, _rows, which rows() hands back. Each edit,
 * whether typed in a key field or made by a button, changes _rows first; then _update_rows
 * searches all rows for conflicts anew and repaints the list, the conflict text and the OK button.
 * Choosing a command goes the other way: _show_current fills the two key fields from its row. Item
 * i of the list stands for _rows[i], so the list must not be sorted or lose items; the filter only
 * hides them.
 */
#include "dialogs/shortcuts_dialog.h"

#include "dialogs/ok_cancel.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace dialogs {

namespace {

QString shown_keys(const QList<QKeySequence> &keys) {
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts << key.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

QString key_text(const QKeySequence &key) { return key.toString(QKeySequence::NativeText); }

const QColor CONFLICT_COLOUR(190, 0, 0);

// Whether `longer` has more chords and starts with those of `shorter`.
bool begins(const QKeySequence &longer, const QKeySequence &shorter) {
    // Equal sequences do not count here, as a key held twice is found by other means. Ctrl+K
    // begins Ctrl+K, X, but neither Ctrl+K nor an empty key begins Ctrl+K.
    if (shorter.isEmpty() || shorter.count() >= longer.count())
        return false;
    for (int chord = 0; chord < shorter.count(); ++chord)
        if (shorter[chord] != longer[chord])
            return false;
    return true;
}

} // namespace

// Only the first chord decides, since that is the one the board would take: X is kept, Ctrl+K, X
// is not, and X, Ctrl+K is.
bool is_kept_key(const QKeySequence &key) {
    if (key.isEmpty())
        return false;
    const QKeyCombination first = key[0];
    // Keys of the number pad carry a modifier of their own; without it they count like their twins
    // on the main keys.
    const Qt::KeyboardModifiers modifiers = first.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::Key code = first.key();
    // Shift is left out on purpose of this test: Shift+A still types a character and Shift+Left is
    // still an arrow, so both are kept.
    const bool command_modifier =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command_modifier) {
        // Below Qt::Key_Escape every key code is a character.
        if (code < Qt::Key_Escape)
            return true;
        switch (code) {
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Menu:
        case Qt::Key_F6:
        case Qt::Key_F10: return true;
        default: return false;
        }
    }
    // The modifiers must match exactly: Ctrl+Shift+PageUp is kept, Ctrl+Alt+PageUp is free.
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_PageUp ||
               code == Qt::Key_PageDown;
    return false;
}

ShortcutsDialog::ShortcutsDialog(std::vector<ShortcutRow> rows, QWidget *parent)
    : QDialog(parent), _rows(std::move(rows)) {
    setWindowTitle(tr("Keyboard Shortcuts"));
    setModal(true);

    _filter_field = new QLineEdit(this);
    _filter_field->setObjectName(QStringLiteral("shortcut_filter"));
    _filter_field->setClearButtonEnabled(true);
    _filter_field->installEventFilter(this);
    _list = new QTreeWidget(this);
    _list->setObjectName(QStringLiteral("shortcut_list"));
    _list->setAccessibleName(tr("Commands and their keys"));
    _list->installEventFilter(this);
    _list->setHeaderLabels({tr("Command"), tr("Keys")});
    _list->setRootIsDecorated(false);
    _list->setUniformRowHeights(true);
    _list->setAllColumnsShowFocus(true);
    for (const ShortcutRow &row : _rows)
        _list->addTopLevelItem(new QTreeWidgetItem({row.path, shown_keys(row.keys)}));
    _list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    _list->setMinimumSize(560, 360);

    _key = new QKeySequenceEdit(this);
    _key->setObjectName(QStringLiteral("shortcut_key"));
    _alternative = new QKeySequenceEdit(this);
    _alternative->setObjectName(QStringLiteral("shortcut_alternative"));
    for (QKeySequenceEdit *edit : {_key, _alternative}) {
        edit->installEventFilter(this);
        connect(edit, &QKeySequenceEdit::keySequenceChanged, this, &ShortcutsDialog::_record);
        // The field tells of a key only once it stops waiting for more; its text changes with
        // each key, so the list and the conflicts follow at once.
        if (auto *text = edit->findChild<QLineEdit *>())
            connect(text, &QLineEdit::textChanged, this, &ShortcutsDialog::_record);
    }

    auto *clear = new QPushButton(tr("&Clear"), this);
    clear->setObjectName(QStringLiteral("shortcut_clear"));
    auto *reset = new QPushButton(tr("&Reset"), this);
    reset->setObjectName(QStringLiteral("shortcut_reset"));
    auto *reset_all = new QPushButton(tr("Reset &All"), this);
    reset_all->setObjectName(QStringLiteral("shortcut_reset_all"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these and
    // change keys unasked.
    for (QPushButton *button : {clear, reset, reset_all})
        button->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (const int row = _current(); row >= 0)
            _set_keys(row, {});
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (const int row = _current(); row >= 0)
            _set_keys(row, _rows[size_t(row)].default_keys);
    });
    connect(reset_all, &QPushButton::clicked, this, [this] {
        for (ShortcutRow &row : _rows)
            row.keys = row.default_keys;
        // The rows were changed directly, so both the list and the fields have to be brought up to
        // date; the fields do not follow _rows by themselves.
        _update_rows();
        _show_current();
    });

    _conflicts = new QLabel(this);
    _conflicts->setObjectName(QStringLiteral("shortcut_conflicts"));
    _conflicts->setWordWrap(true);
    QPalette look = _conflicts->palette();
    look.setColor(QPalette::WindowText, CONFLICT_COLOUR);
    _conflicts->setPalette(look);

    // The same conflicts that grey out OK are looked up again here, so accepting depends on the
    // rows as they stand and not on the state of the button.
    _buttons = make_ok_cancel(this, [this] {
        if (conflicts().isEmpty())
            accept();
    });

    auto *filter_row = new QFormLayout;
    auto *filter_label = new QLabel(tr("&Filter:"), this);
    filter_label->setBuddy(_filter_field);
    filter_row->addRow(filter_label, _filter_field);
    auto *form = new QFormLayout;
    auto *key_label = new QLabel(tr("&Shortcut:"), this);
    key_label->setBuddy(_key);
    auto *alternative_label = new QLabel(tr("Al&ternative:"), this);
    alternative_label->setBuddy(_alternative);
    form->addRow(key_label, _key);
    form->addRow(alternative_label, _alternative);
    auto *row_buttons = new QHBoxLayout;
    row_buttons->addWidget(clear);
    row_buttons->addWidget(reset);
    row_buttons->addStretch(1);
    row_buttons->addWidget(reset_all);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter_row);
    layout->addWidget(_list, 1);
    layout->addLayout(form);
    layout->addLayout(row_buttons);
    layout->addWidget(_conflicts);
    layout->addWidget(_buttons);

    connect(_filter_field, &QLineEdit::textChanged, this, &ShortcutsDialog::_filter);
    connect(_list, &QTreeWidget::currentItemChanged, this, &ShortcutsDialog::_show_current);
    // Enter or a double click on a command goes on to its key.
    connect(_list, &QTreeWidget::itemActivated, this, [this] { _key->setFocus(); });
    // Selecting a row runs _show_current through the connection above, which fills the key fields;
    // this has to come after the fields are made and connected.
    if (!_rows.empty())
        _list->setCurrentItem(_list->topLevelItem(0));
    _update_rows();
    _filter_field->setFocus();
}

// The index into _rows of the chosen command, or -1 when none is chosen, as when the filter hides
// them all. Callers test for it before they index.
int ShortcutsDialog::_current() const {
    QTreeWidgetItem *item = _list->currentItem();
    return item ? _list->indexOfTopLevelItem(item) : -1;
}

void ShortcutsDialog::_show_current() {
    const int row = _current();
    const QList<QKeySequence> keys = row >= 0 ? _rows[size_t(row)].keys : QList<QKeySequence>();
    const QSignalBlocker block_key(_key), block_alternative(_alternative);
    // The blockers silence the two key fields but not the line edits inside them, whose
    // textChanged also leads to _record. Without this flag, filling the first field would store it
    // together with the alternative of the command shown before, in the row just chosen.
    _loading = true;
    // value() gives an empty sequence past the end, so a command with one key or none leaves the
    // remaining field blank.
    _key->setKeySequence(keys.value(0));
    _alternative->setKeySequence(keys.value(1));
    _loading = false;
    _key->setEnabled(row >= 0);
    _alternative->setEnabled(row >= 0);
}

// The two fields hold the first two keys; any further ones stay as they were.
void ShortcutsDialog::_record() {
    const int row = _current();
    if (row < 0 || _loading)
        return;
    QList<QKeySequence> keys{_key->keySequence(), _alternative->keySequence()};
    keys += _rows[size_t(row)].keys.mid(2);
    // Empty fields leave no gap: with a blank first field and Ctrl+B as the alternative, the row
    // holds just Ctrl+B, which appears in the first field when the command is next chosen.
    keys.removeAll(QKeySequence());
    _rows[size_t(row)].keys = keys;
    _update_rows();
}

// For changes that do not come from the fields; these are therefore refilled at the end. `row`
// must be a valid index.
void ShortcutsDialog::_set_keys(int row, QList<QKeySequence> keys) {
    _rows[size_t(row)].keys = std::move(keys);
    _update_rows();
    _show_current();
}

// Finds three kinds of conflict: a kept key, a key held by two commands, and a key that starts a
// longer one. The last is also looked for within a single command, since its own Ctrl+K would get
// in the way of its Ctrl+K, X just the same.
std::vector<ShortcutsDialog::Conflict> ShortcutsDialog::_find_conflicts() const {
    std::vector<Conflict> found;
    std::map<QString, size_t> first_holder;
    for (size_t i = 0; i < _rows.size(); ++i)
        for (const QKeySequence &key : _rows[i].keys) {
            // A kept key passes where it is one of the command's own defaults, so that resetting a
            // command never brings up this conflict.
            if (is_kept_key(key) && !_rows[i].default_keys.contains(key))
                found.push_back({tr("%1 for %2: the board and the palette keep this key; choose "
                                    "one with Ctrl or Alt.")
                                     .arg(key_text(key), _rows[i].path),
                                 i, i});
            // emplace leaves an earlier entry alone, so each later holder is paired with the first
            // one: a key on rows 2, 5 and 7 gives the conflicts 2 with 5 and 2 with 7. The same
            // key twice in one row is no conflict.
            const auto [holder, first] =
                first_holder.emplace(key.toString(QKeySequence::PortableText), i);
            if (!first && holder->second != i)
                found.push_back({tr("%1 is the key of both %2 and %3.")
                                     .arg(key_text(key), _rows[holder->second].path, _rows[i].path),
                                 holder->second, i});
        }
    // A key that another one begins with (Ctrl+K and Ctrl+K, X) leaves the window waiting
    // after the first chord.
    for (size_t i = 0; i < _rows.size(); ++i)
        for (const QKeySequence &shorter : _rows[i].keys)
            for (size_t j = 0; j < _rows.size(); ++j)
                for (const QKeySequence &longer : _rows[j].keys)
                    if (begins(longer, shorter))
                        found.push_back({tr("%1 for %2 is the start of %3 for %4; give one of "
                                            "them another key.")
                                             .arg(key_text(shorter), _rows[i].path,
                                                  key_text(longer), _rows[j].path),
                                         i, j});
    return found;
}

QStringList ShortcutsDialog::conflicts() const {
    QStringList texts;
    for (const Conflict &conflict : _find_conflicts())
        texts << conflict.text;
    return texts;
}

// Each conflicting command in the conflict colour, its conflicts in its tool tip.
void ShortcutsDialog::_update_rows() {
    const std::vector<Conflict> found = _find_conflicts();
    QStringList texts;
    // The conflicts sorted by row, own[i] for _rows[i]; one that concerns two commands goes to
    // both.
    std::vector<QStringList> own(_rows.size());
    for (const Conflict &conflict : found) {
        texts << conflict.text;
        own[conflict.first] << conflict.text;
        // Where both ends are the same row, its tool tip would otherwise say the sentence twice.
        if (conflict.second != conflict.first)
            own[conflict.second] << conflict.text;
    }
    for (size_t i = 0; i < _rows.size(); ++i) {
        QTreeWidgetItem *item = _list->topLevelItem(int(i));
        item->setText(1, shown_keys(_rows[i].keys));
        for (int column = 0; column < 2; ++column) {
            // The items are reused, so a row whose conflict is gone must get the normal text
            // colour back.
            item->setForeground(column, own[i].isEmpty() ? _list->palette().brush(QPalette::Text)
                                                         : QBrush(CONFLICT_COLOUR));
            item->setToolTip(column, own[i].join(QLatin1Char('\n')));
        }
    }
    _conflicts->setText(texts.join(QLatin1Char('\n')));
    _conflicts->setVisible(!texts.isEmpty());
    _buttons->button(QDialogButtonBox::Ok)->setEnabled(texts.isEmpty());
}

void ShortcutsDialog::_filter(const QString &text) {
    // Matches the command's path or its keys as shown, in either case of letters; a blank filter
    // shows everything.
    const QString wanted = text.trimmed();
    for (size_t i = 0; i < _rows.size(); ++i) {
        QTreeWidgetItem *item = _list->topLevelItem(int(i));
        item->setHidden(!wanted.isEmpty() && !item->text(0).contains(wanted, Qt::CaseInsensitive) &&
                        !item->text(1).contains(wanted, Qt::CaseInsensitive));
    }
    // The chosen command is always one in view, or none when the filter leaves none.
    if (!_list->currentItem() || _list->currentItem()->isHidden()) {
        QTreeWidgetItem *shown = nullptr;
        for (int i = 0; i < _list->topLevelItemCount() && !shown; ++i)
            if (!_list->topLevelItem(i)->isHidden())
                shown = _list->topLevelItem(i);
        // With nothing in view this sets no current item, and _show_current then empties and
        // disables the key fields.
        _list->setCurrentItem(shown);
    }
}

// A key field records every key, Tab and Escape too; here Tab and Shift+Tab still move on, and
// Enter and Escape go back to the list, so the keyboard never stays caught in a field.
bool ShortcutsDialog::eventFilter(QObject *watched, QEvent *event) {
    // Watches the list, the filter and both key fields. Returning true ends the key press here;
    // false lets the widget handle it.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // On the list, Enter goes on to the chosen command's key rather than closing the dialog.
    if (watched == _list && enter) {
        if (_current() >= 0)
            _key->setFocus(Qt::TabFocusReason);
        // Swallowed even when no command is chosen, so that Enter cannot reach the dialog's
        // default button.
        return true;
    }
    // In the filter the arrows move in the list, and Enter goes on to the key too.
    if (watched == _filter_field) {
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        // The event sent on passes through this filter again, now with the list as its target, and
        // goes on to move the selection there. The focus stays in the filter, so typing can
        // continue.
        case Qt::Key_PageDown: QCoreApplication::sendEvent(_list, event); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (_current() >= 0)
                _key->setFocus(Qt::TabFocusReason);
            return true;
        default: return false;
        }
    }
    if (watched == _key || watched == _alternative) {
        // The Enter of the number pad comes with the keypad modifier and would fail the comparison
        // with NoModifier below.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Enter and Escape, which the board keeps anyway, end the key and go back to the list.
        if ((enter || key->key() == Qt::Key_Escape) && modifiers == Qt::NoModifier) {
            _list->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Only plain Tab and Shift+Tab move the focus. Ctrl+Tab goes on to the field and is
        // recorded, and is then reported as a kept key unless it is a default of the command.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
            // Shift+Tab may come as Backtab or as Tab with Shift; both give false here and move
            // back.
            focusNextPrevChild(key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
