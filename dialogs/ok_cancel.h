// The standard OK and Cancel buttons of the editor's dialogs.
#pragma once

#include <functional>

class QDialog;
class QDialogButtonBox;

namespace dialogs {

// A button box with OK and Cancel for the dialog: OK runs on_ok, Cancel rejects the dialog.
QDialogButtonBox *make_ok_cancel(QDialog *dialog, std::function<void()> on_ok);

// The same, where OK first saves and then accepts the dialog.
QDialogButtonBox *make_save_cancel(QDialog *dialog, std::function<void()> save);

// The same, where the dialog is accepted only when `save` gives true; else it stays open.
QDialogButtonBox *make_checked_save_cancel(QDialog *dialog, std::function<bool()> save);

} // namespace dialogs
