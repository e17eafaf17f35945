#include "dialogs/link_dialog.h"

#include "cloud/cloud_service.h"
#include "dialogs/ok_cancel.h"
#include "dialogs/prompts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

LinkDialog::LinkDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Link to Cloud"));
    setModal(true);

    _edit = new QLineEdit(this);
    auto *buttons = make_ok_cancel(this, [this] { _link(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Enter link code:"), this));
    layout->addWidget(_edit);
    layout->addWidget(buttons);
}

void LinkDialog::_link() {
    const QString code = _edit->text().trimmed();
    if (code.isEmpty())
        return;
    // A failed request leaves the stored user id as it was, so a failed re-link keeps the link.
    const std::optional<QString> user_id = cloud_service::get_user(code);
    if (!user_id) {
        show_warning(this, tr("Error"), tr("Could not link – check your code."));
        return;
    }
    show_information(this, tr("Linked"), tr("Linked successfully (user ID: %1)").arg(*user_id));
    accept();
}

} // namespace dialogs
