/*
 * Edits the exit limit of one grid cell. The constructor reads the limit at (_gx, _gy) into the
 * field, and OK parses the text and writes it back to the same cell through the document's edit
 * call.
 */
#include "dialogs/exit_count_dialog.h"

#include "dialogs/ok_cancel.h"
#include "dialogs/text_fields.h"
#include "model/int_text.h"
#include "model/level_document.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace dialogs {

namespace lw = level_widget;

ExitCountDialog::ExitCountDialog(lw::LevelDocument &document, int gx, int gy, QWidget *parent)
    : QDialog(parent), _gx(gx), _gy(gy), _document(document) {
    setWindowTitle(tr("Exit Count"));
    setModal(true);
    auto *form = new QFormLayout(this);
    const int limit = lw::get_grid_exit_limit(_document.level(), _gx, _gy);
    _edit = new QLineEdit(QString::number(limit), this);
    form->addRow(tr("Exit limit:"), _edit);
    form->addRow(make_save_cancel(this, [this] { _save(); }));
    check_number_field(_edit, limit);
    focus_first_field(_edit);
}

// Text that does not read as a whole number leaves the limit as it was.
void ExitCountDialog::_save() {
    // The text is parsed before the edit starts, so unreadable text makes no edit call at all; the
    // dialog closes all the same, since make_save_cancel accepts after saving.
    if (const auto value = cell_types::parse_int(_edit->text()))
        _document.edit(tr("Exit Limit"), [this, value](lw::Level &level) {
            lw::set_grid_exit_limit(level, _gx, _gy, *value);
        });
}

} // namespace dialogs
