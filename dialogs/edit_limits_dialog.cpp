/*
 * Edits the level limits in a form built from LIMIT_ROWS. The constructor fills one field per row
 * through _get_property and remembers it with its key in _fields; OK runs _save, which goes
 * through the same pairs and writes back through _set_property. The level stays untouched until
 * then, so Cancel has nothing to undo.
 */
#include "dialogs/edit_limits_dialog.h"

#include "dialogs/limit_properties.h"
#include "dialogs/ok_cancel.h"
#include "dialogs/text_fields.h"
#include "model/int_text.h"
#include "model/level_document.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

EditLimitsDialog::EditLimitsDialog(level_widget::LevelDocument &document, QWidget *parent)
    : QDialog(parent), _document(document) {
    setWindowTitle(tr("Ant Level Limits"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const LimitRow &row : LIMIT_ROWS) {
        const QString key = QLatin1String(row.key);
        const int value = _get_property(_document.level(), key);
        auto *edit = new QLineEdit(QString::number(value), this);
        edit->setObjectName(key);
        form->addRow(tr(row.label), edit);
        check_number_field(edit, value);
        _fields.emplace_back(key, edit);
    }
    layout->addLayout(form);
    layout->addWidget(make_save_cancel(this, [this] { _save(); }));
    // front() needs at least one field; the fixed table of ten rows provides it.
    focus_first_field(_fields.front().second);
}

QLineEdit *EditLimitsDialog::_field(const QString &key) const {
    for (const auto &[k, edit] : _fields)
        if (k == key)
            return edit;
    return nullptr;
}

void EditLimitsDialog::_save() {
    // The loop runs inside a single edit call. With "12" in one field and "abc" in another, the
    // first limit becomes 12 and the second is skipped.
    _document.edit(tr("Limits"), [this](level_widget::Level &level) {
        for (const auto &[key, edit] : _fields)
            if (const auto value = cell_types::parse_int(edit->text()))
                _set_property(level, key, *value);
    });
}

} // namespace dialogs
