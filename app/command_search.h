// The command search: a field over the top of the window that lists every menu command the
// menus hold now and every palette item by name as the user types, best matches first, each
// with where it is found and its keys. Enter (or a click) runs the command or makes the item the
// current one; Escape, or the focus going elsewhere, closes it. Made on first use.
#pragma once

#include "model/cell_types.h"

#include <QFrame>
#include <QPointer>

#include <vector>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace level_widget {
class Brush;
}

namespace editor {

class ActionTable;

class CommandSearch : public QFrame {
    Q_OBJECT

public:
    // Lists the commands of `table` and chooses items on `brush`; shown over `window`.
    CommandSearch(ActionTable &table, level_widget::Brush &brush, QWidget *window);

    // Shows the field empty, with everything listed, and takes the keyboard.
    void open();

    // How well `typed` matches `text`: 0 for the best, larger for worse, -1 for not at all.
    // Every word typed must stand in the text, or else its letters in order.
    static int match(const QString &typed, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QString path;  // "Edit › Mirror Horizontally", "Palette › Gem"
        QString title; // the part after the menu's name
        QString keys;
        QString command; // empty for a palette item
        cell_types::CellType item = cell_types::CellType::INVALID;
        bool enabled = true;
    };

    void _collect();
    void _show_matches(const QString &typed);
    void _choose(QTreeWidgetItem *item);
    void _close();
    void _place();

    ActionTable &_table;
    level_widget::Brush &_brush;
    QLineEdit *_field;
    QTreeWidget *_list;
    std::vector<Entry> _entries;
    // Where the keyboard was before the search took it.
    QPointer<QWidget> _return_focus;
};

} // namespace editor
