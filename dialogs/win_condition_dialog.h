// The level's win condition: a number of ants or "all".
#pragma once

#include <QDialog>

class QLineEdit;

namespace dialogs {

class WinConditionDialog : public QDialog {
    Q_OBJECT

public:
    explicit WinConditionDialog(QWidget *parent = nullptr);

    QLineEdit *_edit;

    // Stores the field's text without white space at either end.
    void _save();
};

} // namespace dialogs
