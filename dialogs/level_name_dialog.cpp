#include "dialogs/level_name_dialog.h"

#include "dialogs/ok_cancel.h"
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

    auto *buttons = make_ok_cancel(this, [this] { accept(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString LevelNameDialog::level_name() const { return _edit->text().trimmed(); }

void LevelNameDialog::set_level_name(const QString &name) { _edit->setText(name); }

} // namespace dialogs
