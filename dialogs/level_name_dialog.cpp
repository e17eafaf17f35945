/*
 * Asks for a level name in a single field and gives it back through level_name(). A name can be
 * put in beforehand with set_level_name.
 */
#include "dialogs/level_name_dialog.h"

#include "dialogs/ok_cancel.h"
#include "dialogs/text_fields.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

LevelNameDialog::LevelNameDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Save to Cloud"));
    setModal(true);

    _edit = new QLineEdit(this);
    auto *form = new QFormLayout;
    form->addRow(tr("Level name:"), _edit);

    // OK accepts whatever the field holds, so level_name() can be empty after an accepted dialog.
    auto *buttons = make_ok_cancel(this, [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    focus_first_field(_edit);
}

// Only the result is trimmed, the field keeps what was typed: "  Maze 1 " gives "Maze 1".
QString LevelNameDialog::level_name() const { return _edit->text().trimmed(); }

// Selected, so that typing a name replaces it rather than adding to it.
void LevelNameDialog::set_level_name(const QString &name) {
    _edit->setText(name);
    _edit->selectAll();
}

} // namespace dialogs
