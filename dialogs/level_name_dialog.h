// Asks for the name under which the level is saved to the cloud.
#pragma once

#include <QDialog>

class QLineEdit;

namespace dialogs {

class LevelNameDialog : public QDialog {
    Q_OBJECT

public:
    explicit LevelNameDialog(QWidget *parent = nullptr);

    // The typed name without white space at either end.
    QString level_name() const;
    // Puts a name into the field, selected: to be kept or typed over.
    void set_level_name(const QString &name);

private:
    QLineEdit *_edit;
};

} // namespace dialogs
