/*
 * Fills the status bar with labels and rewrites a label's text when its show method is called. It
 * keeps no values of its own and asks nobody for them, so a field shows what it was last told and
 * goes stale unless the caller reports the change. The labels are created once, in the
 * constructor, and belong to the bar.
 */
#include "app/status_line.h"

#include "app/problem_commands.h"
#include "model/item_names.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

namespace editor {

StatusLine::StatusLine(QStatusBar *bar) : QObject(bar) {
    _cell = new QLabel(bar);
    _tool = new QLabel(bar);
    _current = new QLabel(bar);
    _board = new QLabel(bar);
    _selection = new QLabel(bar);
    _problems = new QLabel(bar);
    _file = new QLabel(bar);
    _cell_size = new QLabel(bar);
    // What each field is, for screen readers, which read the field's text as its name.
    _cell->setAccessibleDescription(tr("Cell under the pointer"));
    _tool->setAccessibleDescription(tr("Editing tool"));
    _current->setAccessibleDescription(tr("Current item"));
    _board->setAccessibleDescription(tr("Board size"));
    _problems->setAccessibleDescription(tr("Problems of the level"));
    _file->setAccessibleDescription(tr("Level file"));
    _cell_size->setAccessibleDescription(tr("Cell size"));
    _selection->setAccessibleDescription(tr("Selection size"));
    // The cell text is the one stretching field, on the left, where the bar's temporary messages
    // cover it; permanent widgets stay visible on the right, in the order added.
    bar->addWidget(_cell, 1);
    bar->addPermanentWidget(_file);
    bar->addPermanentWidget(_tool);
    bar->addPermanentWidget(_current);
    bar->addPermanentWidget(_selection);
    bar->addPermanentWidget(_board);
    bar->addPermanentWidget(_cell_size);
    bar->addPermanentWidget(_problems);
    bar->setSizeGripEnabled(false);
}

void StatusLine::show_cell(int x, int y, cell_types::CellType content,
                           cell_types::CellType ground) {
    // Cell (0, 4) reads as column 1, row 5. The description goes in last, so a percent sign in it
    // cannot be taken for a place marker.
    _cell->setText(tr("Column %1, row %2: %3")
                       .arg(x + 1)
                       .arg(y + 1)
                       .arg(cell_types::cell_description(content, ground)));
}

void StatusLine::clear_cell() { _cell->clear(); }

void StatusLine::show_current(cell_types::CellType item) {
    _current->setText(tr("Current: %1").arg(cell_types::item_name(item)));
}

void StatusLine::show_tool(const QString &name) { _tool->setText(tr("Tool: %1").arg(name)); }

void StatusLine::show_board(int width, int height) {
    _board->setText(tr("Board: %1 × %2").arg(width).arg(height));
}

void StatusLine::show_selection(const QSize &size) {
    _selection->setText(
        size.isEmpty() ? QString() : tr("Selection: %1 × %2").arg(size.width()).arg(size.height()));
    // Hidden as well as emptied, so that an empty label takes up no room between its neighbours.
    _selection->setVisible(!size.isEmpty());
}

void StatusLine::show_problems(int count) { _problems->setText(problem_count_text(count)); }

} // namespace editor

namespace editor {

void StatusLine::show_file(const QString &path, bool saved) {
    const QString name = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
    // A path ending in cave.txt reads as "cave.txt ● unsaved" until saved; the full path appears
    // only in the tool tip.
    _file->setText(saved ? name : tr("%1 ● unsaved").arg(name));
    _file->setToolTip(path.isEmpty() ? QString() : QDir::toNativeSeparators(path));
}

void StatusLine::show_cell_size(int pixels) { _cell_size->setText(tr("Cells: %1 px").arg(pixels)); }

} // namespace editor
