/*
 * Edits the win condition as text. The constructor fills the field from the document, and _save
 * trims the text, checks the size of the resulting level and only then edits the document.
 */
#include "dialogs/win_condition_dialog.h"

#include "dialogs/ok_cancel.h"
#include "dialogs/size_bound.h"
#include "dialogs/text_fields.h"
#include "model/level_document.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

namespace lw = level_widget;

WinConditionDialog::WinConditionDialog(lw::LevelDocument &document, const Prompts &prompts,
                                       QWidget *parent)
    : QDialog(parent), _prompts(prompts), _document(document) {
    setWindowTitle(tr("Win Condition"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(
        tr("Win Condition (1 \u2013 %1 or 'all'):").arg(lw::get_total_ant_count(document.level())),
        this);
    _edit = new QLineEdit(document.level().win_condition, this);
    label->setBuddy(_edit);
    layout->addWidget(label);
    layout->addWidget(_edit);
    layout->addWidget(make_checked_save_cancel(this, [this] { return _save(); }));
    focus_first_field(_edit);
}

bool WinConditionDialog::_save() {
    const QString text = _edit->text().trimmed();
    // The size check needs a whole level, so the text is tried on a copy; a refusal leaves the
    // document untouched.
    lw::Level after = _document.level();
    after.win_condition = text;
    if (!fits_or_warn(_prompts, this, after))
        return false;
    // Changes just this one field of the document's level instead of putting the trial copy in its
    // place.
    _document.edit(tr("Win Condition"), [&text](lw::Level &level) { level.win_condition = text; });
    return true;
}

} // namespace dialogs
