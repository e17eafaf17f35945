#include "dialogs/replace_item_dialog.h"

#include "dialogs/ok_cancel.h"
#include "model/item_names.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

namespace dialogs {

using cell_types::CellType;

namespace {

bool is_eraser(CellType t) {
    return t == CellType::ERASER || t == CellType::FOREGROUND_ERASER ||
           t == CellType::BACKGROUND_ERASER;
}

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
    _from->setCurrentIndex(std::max(0, _from->findData(static_cast<int>(current))));
    _to = new QComboBox(this);
    _to->setObjectName(QStringLiteral("replace_with"));
    form->addRow(tr("&Replace:"), _from);
    form->addRow(tr("&With:"), _to);
    form->addRow(make_ok_cancel(this, [this] { accept(); }));
    _fill_choices(current);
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
    const int keep = _to->findData(static_cast<int>(current));
    if (keep >= 0)
        _to->setCurrentIndex(keep);
}

} // namespace dialogs
