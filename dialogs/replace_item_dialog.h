// Edit › Replace Item…: which item to replace, among those the cells hold, and what with: an
// item of the same layer, or nothing.
#pragma once

#include "model/cell_types.h"

#include <QDialog>

#include <utility>
#include <vector>

class QComboBox;

namespace dialogs {

class ReplaceItemDialog : public QDialog {
    Q_OBJECT

public:
    // `held`: the items of the cells with their numbers of cells, at least one; `where` says
    // which cells ("In the selection"). The current item is offered first to put instead of
    // another item of its layer.
    ReplaceItemDialog(const std::vector<std::pair<cell_types::CellType, int>> &held,
                      cell_types::CellType current, const QString &where,
                      QWidget *parent = nullptr);

    // The chosen item to replace and the one to put instead (an eraser of its layer for
    // nothing).
    cell_types::CellType from() const;
    cell_types::CellType to() const;

private:
    // The items that can stand instead of `from`: the others of its layer, then nothing.
    void _fill_choices(cell_types::CellType current);

    QComboBox *_from;
    QComboBox *_to;
};

} // namespace dialogs
