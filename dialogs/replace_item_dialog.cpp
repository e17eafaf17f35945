/*
 * Asks which of the items held by some cells to replace and what to put in its place, through two
 * combo boxes whose entries carry the CellType as an int in their data. The first box governs the
 * second: each change of it rebuilds the replacements, so that both stay on one layer and never
 * name the same item. The result is read through from() and to(); the dialog itself changes no
 * level.
 */
#include "dialogs/replace_item_dialog.h"

#include "dialogs/ok_cancel.h"
#include "model/item_names.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

#include <cstdlib>

namespace dialogs {

using cell_types::CellType;

namespace {

bool is_eraser(CellType t) {
    return t == CellType::ERASER || t == CellType::FOREGROUND_ERASER ||
           t == CellType::BACKGROUND_ERASER;
}

// An empty box reads as 0, so the box must have an entry before its kind means anything.
CellType kind_of(const QComboBox *box) { return static_cast<CellType>(box->currentData().toInt()); }

} // namespace

ReplaceItemDialog::ReplaceItemDialog(const std::vector<std::pair<CellType, int>> &held,
                                     CellType current, const QString &where, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(tr("Replace Item"));
    setModal(true);
    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(where, this));
    _from = new QComboBox(this);
    _from->setObjectName(QStringLiteral("replace_from"));
    for (const auto &[kind, cells] : held)
        _from->addItem(cells == 1 ? tr("%1 (1 cell)").arg(cell_types::item_name(kind))
                                  : tr("%1 (%2 cells)").arg(cell_types::item_name(kind)).arg(cells),
                       static_cast<int>(kind));
    // What the current item would replace: the item of its layer nearest to it in the palette,
    // most likely of its family (a red arrow for a blue one), else any other.
    const bool current_ground = cell_types::is_ground_type(current);
    const int current_place = cell_types::placeable_index(current);
    // If the current item is the only one held, the loop skips it and entry 0 stays chosen.
    int chosen = 0, best = -1;
    for (int i = 0; i < static_cast<int>(held.size()); ++i) {
        const CellType kind = held[i].first;
        if (kind == current)
            continue;
        const int distance = std::abs(cell_types::placeable_index(kind) - current_place);
        // A lower score wins. With palette places less than 1000 apart, the layer outweighs the
        // distance: 5 places away on the same layer scores 5, 1 place away on the other scores
        // 1001. On a tie the earlier entry stays.
        const int score =
            (cell_types::is_ground_type(kind) == current_ground ? 0 : 1000) + distance;
        if (best < 0 || score < best) {
            best = score;
            chosen = i;
        }
    }
    _from->setCurrentIndex(chosen);
    _to = new QComboBox(this);
    _to->setObjectName(QStringLiteral("replace_with"));
    form->addRow(tr("&Replace:"), _from);
    form->addRow(tr("&With:"), _to);
    form->addRow(make_ok_cancel(this, [this] { accept(); }));
    _fill_choices(current);
    // Connected only after the first fill, since to() needs a filled box. It is read before the
    // refill clears that box, so a replacement that still fits stays chosen.
    connect(_from, &QComboBox::currentIndexChanged, this, [this] { _fill_choices(to()); });
    _from->setFocus();
}

CellType ReplaceItemDialog::from() const { return kind_of(_from); }
CellType ReplaceItemDialog::to() const { return kind_of(_to); }

void ReplaceItemDialog::_fill_choices(CellType current) {
    const CellType replaced = from();
    const bool ground = cell_types::is_ground_type(replaced);
    _to->clear();
    for (const CellType kind : cell_types::PLACEABLE_TYPES)
        if (kind != replaced && !is_eraser(kind) && cell_types::is_ground_type(kind) == ground)
            _to->addItem(cell_types::item_name(kind), static_cast<int>(kind));
    _to->addItem(tr("Nothing"), static_cast<int>(ground ? CellType::BACKGROUND_ERASER
                                                        : CellType::FOREGROUND_ERASER));
    // When the old choice is no longer offered, say because it is now the item to replace, the
    // first entry stays chosen.
    int keep = _to->findData(static_cast<int>(current));
    // Nothing stays chosen from one layer to the other.
    if (keep < 0 && is_eraser(current))
        keep = _to->count() - 1;
    if (keep >= 0)
        _to->setCurrentIndex(keep);
}

} // namespace dialogs
