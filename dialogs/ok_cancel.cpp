/*
 * Builds the button boxes of the dialogs. Both save variants wrap their callback and hand it to
 * make_ok_cancel, so the signals are connected in one place.
 */
#include "dialogs/ok_cancel.h"

#include <QDialog>
#include <QDialogButtonBox>

namespace dialogs {

QDialogButtonBox *make_ok_cancel(QDialog *dialog, std::function<void()> on_ok) {
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // With the dialog as context, the connection ends when the dialog is destroyed, and on_ok
    // cannot run after that.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, std::move(on_ok));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QDialogButtonBox *make_save_cancel(QDialog *dialog, std::function<void()> save) {
    return make_ok_cancel(dialog, [dialog, save = std::move(save)] {
        // Saving comes first, so the data is stored by the time accept ends the dialog.
        save();
        dialog->accept();
    });
}

QDialogButtonBox *make_checked_save_cancel(QDialog *dialog, std::function<bool()> save) {
    return make_ok_cancel(dialog, [dialog, save = std::move(save)] {
        if (save())
            dialog->accept();
    });
}

} // namespace dialogs
