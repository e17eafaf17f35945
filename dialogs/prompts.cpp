#include "dialogs/prompts.h"

#include <QDialog>
#include <QFileDialog>

namespace dialogs {

namespace {

Prompts standard_prompts() {
    Prompts p;
    p.open_file_name = [](QWidget *parent, const QString &title, const QString &dir,
                          const QString &filter) {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    };
    p.save_file_name = [](QWidget *parent, const QString &title, const QString &dir,
                          const QString &filter) {
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    };
    p.message = [](QWidget *parent, QMessageBox::Icon icon, const QString &title,
                   const QString &text, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, title, text, buttons, parent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    p.run_dialog = [](QDialog &dialog) { return dialog.exec(); };
    return p;
}

} // namespace

Prompts &prompts() {
    static Prompts current = standard_prompts();
    return current;
}

void reset_prompts() { prompts() = standard_prompts(); }

void show_information(QWidget *parent, const QString &title, const QString &text) {
    prompts().message(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void show_warning(QWidget *parent, const QString &title, const QString &text) {
    prompts().message(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

} // namespace dialogs
