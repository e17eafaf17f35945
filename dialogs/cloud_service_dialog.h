// Options › Cloud Service…: the address of the cloud service that the editor talks to from its
// next start. The running editor keeps the address it started with.
#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace dialogs {

class CloudServiceDialog : public QDialog {
    Q_OBJECT

public:
    // `in_use` is the address of this run, `stored` the one kept for the next starts.
    CloudServiceDialog(const QString &in_use, const QString &stored, QWidget *parent = nullptr);

    // The address typed, as every request URL will start; nothing while it is none.
    std::optional<QString> address() const;

private:
    // OK: closes the dialog only on an address the editor can use.
    bool _check();

    QLineEdit *_edit;
    QLabel *_problem;
};

} // namespace dialogs
