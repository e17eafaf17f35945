// The window's status bar: the cell under the pointer (column, row and what it holds), the
// level's file and whether it has unsaved changes, the current item, the board size and the
// cell size.
#pragma once

#include "model/cell_types.h"

#include <QObject>

class QLabel;
class QStatusBar;

namespace editor {

class StatusLine : public QObject {
    Q_OBJECT

public:
    // Puts its three parts into the status bar.
    explicit StatusLine(QStatusBar *bar);

    // Columns and rows are shown counting from 1.
    void show_cell(int x, int y, cell_types::CellType content, cell_types::CellType ground);
    void clear_cell();
    void show_current(cell_types::CellType item);
    void show_board(int width, int height);
    // The file's name ("Untitled" without one), marked while there are unsaved changes.
    void show_file(const QString &path, bool saved);
    void show_cell_size(int pixels);

    QLabel *cell_label() const { return _cell; }
    QLabel *current_label() const { return _current; }
    QLabel *board_label() const { return _board; }
    QLabel *file_label() const { return _file; }
    QLabel *cell_size_label() const { return _cell_size; }

private:
    QLabel *_cell;
    QLabel *_current;
    QLabel *_board;
    QLabel *_file;
    QLabel *_cell_size;
};

} // namespace editor
