// Every file chooser, message box and modal dialog of the editor is shown through a Prompts
// object that its owner hands down (the editor makes one at start), so that a test can hand its
// own and answer them without a human.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace cloud_service {
class CloudClient;
}

namespace dialogs {

struct Prompts {
    // The standard Qt prompts.
    Prompts();

    // The platform's open and save choosers; an empty path means cancelled.
    std::function<QString(QWidget *parent, const QString &title, const QString &dir,
                          const QString &filter)>
        open_file_name;
    std::function<QString(QWidget *parent, const QString &title, const QString &dir,
                          const QString &filter)>
        save_file_name;
    // The platform's folder chooser; an empty path means cancelled.
    std::function<QString(QWidget *parent, const QString &title, const QString &dir)> folder_name;
    // A modal message box showing its text as plain text; gives the button that closed it.
    // Where the box offers Save, Save is the default button: Enter never discards work.
    std::function<QMessageBox::StandardButton(QWidget *parent, QMessageBox::Icon icon,
                                              const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons)>
        message;
    // A modal question box like `message`, with `default_button` preselected.
    std::function<QMessageBox::StandardButton(
        QWidget *parent, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button)>
        question;
    // A modal question whose answers are the given button texts, the first of them preselected
    // unless `default_index` names another; the last one also answers Escape and closing the
    // box. Gives the index of the chosen button.
    std::function<int(QWidget *parent, const QString &title, const QString &text,
                      const QStringList &buttons, int default_index)>
        choose;
    // Runs a modal dialog; gives its result (QDialog::Accepted or Rejected).
    std::function<int(QDialog &dialog)> run_dialog;
    // Shows at once a modal note that the editor is waiting for the cloud service, whose Cancel
    // button (and Escape, and closing it) runs `cancel`; gives the operation that takes the
    // note away again.
    std::function<std::function<void()>(QWidget *parent, std::function<void()> cancel)> wait_note;

    // Shorthands for the usual boxes.
    void show_information(QWidget *parent, const QString &title, const QString &text) const;
    void show_warning(QWidget *parent, const QString &title, const QString &text) const;
    // Asks a yes/no question with No preselected; true only for Yes.
    bool confirm(QWidget *parent, const QString &title, const QString &text) const;
};

// Lets the client's requests that wait long show the wait note of `prompts`, which outlive the
// client, over the active window.
void show_cloud_wait_notes(cloud_service::CloudClient &client, const Prompts &prompts);

} // namespace dialogs
