// The status notes of the edits of many cells: how many cells a fill, a rectangle or a
// replacement changed, how many the placement rules refused and why.
#pragma once

#include "model/area_edits.h"

#include <QCoreApplication>
#include <QString>

namespace editor {

class BoardTool;

class EditNotes {
    Q_DECLARE_TR_FUNCTIONS(editor::EditNotes)

public:
    // "Fill: 12 cells changed; 3 refused: Arrows can't go on grass."; the refused and removed
    // parts only where there were such cells.
    static QString count_note(const QString &step, const level_widget::EditCount &count);
    // Shows the note of the edit `step` in the status bar, unless the edit was not `done` though
    // it changed cells: the size bound refused it, and its own note says so.
    static void show(BoardTool &tools, const QString &step, const level_widget::EditCount &count,
                     bool done);
};

} // namespace editor
