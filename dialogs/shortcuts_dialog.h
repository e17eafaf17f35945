// Options › Keyboard Shortcuts…: every command of the window with its keys, a filter (its
// arrows move in the list, Enter goes on to the key), a key and an alternative key to record
// for the chosen one, its own keys back for one or all, and the
// conflicts in words. OK is offered only while no two commands share a key and no command has a
// key that the board and the palette keep for themselves.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QDialogButtonBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace dialogs {

struct ShortcutRow {
    QString name;
    // Where the command is found ("Edit › Mirror Horizontally").
    QString path;
    QList<QKeySequence> default_keys;
    QList<QKeySequence> keys;
};

// A key that the board and the palette keep: any key that types a character, Tab, Enter, the
// arrows, Escape and the menu key, each without Ctrl, Alt or Meta, and the keys that move the
// focus and the tabs.
bool is_kept_key(const QKeySequence &key);

class ShortcutsDialog : public QDialog {
    Q_OBJECT

public:
    ShortcutsDialog(std::vector<ShortcutRow> rows, QWidget *parent);

    // The commands with their keys as edited.
    const std::vector<ShortcutRow> &rows() const { return _rows; }
    // What stands in the way of OK, one sentence for each conflict.
    QStringList conflicts() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Conflict {
        QString text;
        // The rows it concerns; the same row twice for a key that the board keeps.
        size_t first, second;
    };
    std::vector<Conflict> _find_conflicts() const;
    int _current() const;
    void _show_current();
    void _record();
    void _set_keys(int row, QList<QKeySequence> keys);
    void _update_rows();
    void _filter(const QString &text);

    std::vector<ShortcutRow> _rows;
    QLineEdit *_filter_field;
    QTreeWidget *_list;
    QKeySequenceEdit *_key;
    QKeySequenceEdit *_alternative;
    QLabel *_conflicts;
    QDialogButtonBox *_buttons;
    // While the fields are filled from a row, they record nothing.
    bool _loading = false;
};

} // namespace dialogs
