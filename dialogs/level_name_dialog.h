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

    QLineEdit *_edit;
};

} // namespace dialogs
