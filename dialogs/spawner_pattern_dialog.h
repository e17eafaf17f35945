// The spawn pattern of each spawner counted by the last paint, one text field each.
#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;

namespace dialogs {

class SpawnerPatternDialog : public QDialog {
    Q_OBJECT

public:
    explicit SpawnerPatternDialog(QWidget *parent = nullptr);

    // Entry i is the field of spawner i + 1 in scan order.
    std::vector<QLineEdit *> _fields;

    // Stores each field's text, as typed, as the pattern of its spawner.
    void _save();
};

} // namespace dialogs
