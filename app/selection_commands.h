// The commands on the board's selection: select all, cut, copy, paste, delete, and the mirrors
// and turns (of the selection or, without one, of the whole board). They work through the tool
// host, which keeps the selection and the Select tool that a pasted block floats in.
#pragma once

#include "model/turns.h"

#include <QObject>
#include <QString>

namespace editor {

class BoardTool;

class SelectionCommands : public QObject {
    Q_OBJECT

public:
    // The private clipboard type of a block of cells; it holds the block's level text.
    static const QString CELLS_MIME_TYPE;

    // Belongs to the tool host.
    explicit SelectionCommands(BoardTool &tools);

    // Those on the selection do nothing without one; copy, cut, delete and paste take the
    // layers the tool host is set to.
    void select_all();
    void copy();
    void cut();
    // Lets the clipboard's cells float in the Select tool: under the pointer when it is over the
    // board, else at the selection's top left, else at the board's.
    void paste();
    void delete_selection();
    // Mirrors or turns the selection (about its centre) or, without one, the whole board. A
    // selection that would leave the board is refused with a note. While the Select tool holds
    // cells lifted off the board (a floating paste, a move), it turns those instead.
    void turn(level_widget::Turn turn);
    bool can_turn(level_widget::Turn turn) const;
    // Why the turn cannot be made now, as its tool tip says; empty when it can.
    QString why_not_turn(level_widget::Turn turn) const;
    // The undo step name of a turn, as its menu entry.
    static QString turn_name(level_widget::Turn turn);

Q_SIGNALS:
    // A short message for the status bar.
    void note(const QString &text);

private:
    BoardTool &_tools;
};

} // namespace editor
