/*
 * Takes a new address for the cloud service and accepts only text that reads as one. OK runs
 * _check, which asks address() and either lets the dialog close or shows the problem line and
 * keeps it open. The dialog stores nothing itself: the result is read through address(), which
 * parses the field afresh at each call.
 */
#include "dialogs/cloud_service_dialog.h"

#include "cloud/cloud_address.h"
#include "dialogs/ok_cancel.h"
#include "dialogs/text_fields.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

CloudServiceDialog::CloudServiceDialog(const QString &in_use, const QString &stored,
                                       QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(tr("Cloud Service"));
    setModal(true);

    auto *label = new QLabel(tr("Address of the cloud service (http or https):"), this);
    _edit = new QLineEdit(stored, this);
    _edit->setObjectName(QStringLiteral("address"));
    label->setBuddy(_edit);
    _problem = new QLabel(this);
    _problem->setObjectName(QStringLiteral("problem"));
    _problem->setWordWrap(true);
    // Hidden until a check fails, so that an untouched dialog shows no complaint.
    _problem->hide();
    auto *note = new QLabel(
        tr("Takes effect at the next start. Until then this editor uses %1.").arg(in_use), this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = make_checked_save_cancel(this, [this] { return _check(); });
    QPushButton *built_in = buttons->addButton(tr("Built-in Address"), QDialogButtonBox::ResetRole);
    built_in->setObjectName(QStringLiteral("built_in"));
    connect(built_in, &QPushButton::clicked, this, [this] {
        _edit->setText(cloud_service::built_in_cloud_address());
        // setText does not emit textEdited, so the connection below does not run here and an old
        // problem has to be hidden by hand.
        _problem->hide();
    });
    // Typing takes the complaint away, since it was about the text before the change; the next OK
    // checks again.
    connect(_edit, &QLineEdit::textEdited, _problem, &QLabel::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(_edit);
    layout->addWidget(_problem);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    focus_first_field(_edit);
}

std::optional<QString> CloudServiceDialog::address() const {
    return cloud_service::cloud_address(_edit->text());
}

bool CloudServiceDialog::_check() {
    if (address())
        return true;
    _problem->setText(tr("“%1” is no http or https address of a server, such as "
                         "http://localhost:8080.")
                          .arg(_edit->text().trimmed()));
    _problem->show();
    // The click on OK may have taken the focus from the field; it goes back there so that the
    // address can be corrected at once.
    _edit->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace dialogs
