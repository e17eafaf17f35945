/*
 * Supplies the ways in which the editor asks or tells the user something. The constructor fills
 * the members of Prompts with callables that open real Qt dialogs, and the helper methods go
 * through those members, so a replaced member also changes what the helpers do.
 * show_cloud_wait_notes ties the same object to the cloud client, which can then put up a note
 * while it waits.
 */
#include "dialogs/prompts.h"

#include "cloud/cloud_service.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace dialogs {

namespace {

// Replies of the cloud service and names of files reach these boxes: shown as rich text they
// could be made to look like something else or to load local files.
QMessageBox::StandardButton run_box(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Without a given default button the choice is left to QMessageBox.
    if (default_button != QMessageBox::NoButton)
        box.setDefaultButton(default_button);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Shows one button per text and returns the index of the one chosen. The last text stands for
// backing out: with three texts, the first gives 0, while the last, Escape or closing the box
// gives 2.
int run_choice(QWidget *parent, const QString &title, const QString &text,
               const QStringList &buttons, int default_index) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton *> pushed;
    for (int i = 0; i < buttons.size(); ++i) {
        const bool last = i == buttons.size() - 1;
        pushed.append(
            box.addButton(buttons[i], last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    // Has to come before first() and last(), which need a list that is not empty; -1 says that
    // there was nothing to choose from.
    if (pushed.isEmpty())
        return -1;
    // A default index outside the list falls back to the first button.
    box.setDefaultButton(pushed.value(default_index, pushed.first()));
    box.setEscapeButton(pushed.last());
    box.exec();
    const int chosen = int(pushed.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    // If the clicked button is not in the list, indexOf gives -1, which counts as the last choice.
    return chosen < 0 ? int(pushed.size()) - 1 : chosen;
}

// Puts up the note and returns a function that takes it down again. `cancel` is run when the user
// gives up waiting.
std::function<void()> show_wait_note(QWidget *parent, std::function<void()> cancel) {
    auto *note = new QProgressDialog(parent);
    note->setWindowTitle(QCoreApplication::translate("dialogs::Prompts", "Cloud"));
    auto *label = new QLabel(
        QCoreApplication::translate("dialogs::Prompts", "Waiting for the cloud service…"), note);
    label->setTextFormat(Qt::PlainText);
    note->setLabel(label);
    note->setCancelButtonText(QCoreApplication::translate("dialogs::Prompts", "Cancel"));
    // An empty range makes the bar show activity instead of progress, as the length of the wait is
    // unknown.
    note->setRange(0, 0);
    note->setAutoClose(false);
    note->setAutoReset(false);
    // By default a progress dialog holds back for some seconds; 0 takes that delay away.
    note->setMinimumDuration(0);
    // Keeps the user from working in the editor's other windows during the wait.
    note->setWindowModality(Qt::ApplicationModal);
    QObject::connect(note, &QProgressDialog::canceled, note, cancel);
    // Connected beside canceled, so that dismissing the note as a dialog also reaches `cancel`.
    QObject::connect(note, &QDialog::rejected, note, cancel);
    note->show();
    // The note dies with its parent, perhaps before the returned function is called; the guarded
    // pointer is then null and the call does nothing.
    QPointer<QProgressDialog> guarded(note);
    return [guarded] {
        if (!guarded)
            return;
        guarded->hide();
        // Deleted only once control is back in the event loop, so the function may be called even
        // from one of the note's own signals.
        guarded->deleteLater();
    };
}

} // namespace

Prompts::Prompts() {
    Prompts &p = *this;
    p.open_file_name = [](QWidget *parent, const QString &title, const QString &dir,
                          const QString &filter) {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    };
    p.save_file_name = [](QWidget *parent, const QString &title, const QString &dir,
                          const QString &filter) {
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    };
    p.folder_name = [](QWidget *parent, const QString &title, const QString &dir) {
        return QFileDialog::getExistingDirectory(parent, title, dir);
    };
    p.message = [](QWidget *parent, QMessageBox::Icon icon, const QString &title,
                   const QString &text, QMessageBox::StandardButtons buttons) {
        return run_box(parent, icon, title, text, buttons,
                       buttons.testFlag(QMessageBox::Save) ? QMessageBox::Save
                                                           : QMessageBox::NoButton);
    };
    p.question = [](QWidget *parent, const QString &title, const QString &text,
                    QMessageBox::StandardButtons buttons,
                    QMessageBox::StandardButton default_button) {
        return run_box(parent, QMessageBox::Question, title, text, buttons, default_button);
    };
    p.choose = run_choice;
    p.run_dialog = [](QDialog &dialog) { return dialog.exec(); };
    p.wait_note = show_wait_note;
}

void Prompts::show_information(QWidget *parent, const QString &title, const QString &text) const {
    message(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void Prompts::show_warning(QWidget *parent, const QString &title, const QString &text) const {
    message(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

bool Prompts::confirm(QWidget *parent, const QString &title, const QString &text) const {
    // No is the default, so pressing Enter by habit does not confirm; any answer but Yes gives
    // false.
    return question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void show_cloud_wait_notes(cloud_service::CloudClient &client, const Prompts &prompts) {
    // The client keeps a reference to `prompts`, which must therefore live as long as the client
    // can call this function.
    client.set_wait_note([&prompts](std::function<void()> cancel) {
        // The active window is looked up when a wait begins, so the note belongs to the dialog in
        // front at that moment; with no active window it has no parent.
        return prompts.wait_note(QApplication::activeWindow(), std::move(cancel));
    });
}

} // namespace dialogs
