// The window's status bar: the cell under the pointer (column, row and what it holds), the
// level's file and whether it has unsaved changes, the editing tool, the current item, the
// selection's size, the board size, the cell size and the level's problem count.
#pragma once

#include "model/cell_types.h"

#include <QObject>
#include <QSize>

class QLabel;
class QStatusBar;

namespace editor {

class StatusLine : public QObject {
    Q_OBJECT

public:
    // Puts its four parts into the status bar.
    explicit StatusLine(QStatusBar *bar);

    // Columns and rows are shown counting from 1.
    void show_cell(int x, int y, cell_types::CellType content, cell_types::CellType ground);
    void clear_cell();
    void show_current(cell_types::CellType item);
    void show_tool(const QString &name);
    void show_board(int width, int height);
    // The selection's columns and rows, as "Selection: 4 × 3"; nothing for an empty one.
    void show_selection(const QSize &size);
    // The level's problem count, as "2 problems".
    void show_problems(int count);
    // The file's name ("Untitled" without one), marked while there are unsaved changes.
    void show_file(const QString &path, bool saved);
    void show_cell_size(int pixels);

    QLabel *cell_label() const { return _cell; }
    QLabel *current_label() const { return _current; }
    QLabel *tool_label() const { return _tool; }
    QLabel *board_label() const { return _board; }
    QLabel *selection_label() const { return _selection; }
    QLabel *problems_label() const { return _problems; }
    QLabel *file_label() const { return _file; }
    QLabel *cell_size_label() const { return _cell_size; }

private:
    QLabel *_cell;
    QLabel *_tool;
    QLabel *_current;
    QLabel *_board;
    QLabel *_selection;
    QLabel *_problems;
    QLabel *_file;
    QLabel *_cell_size;
};

} // namespace editor
