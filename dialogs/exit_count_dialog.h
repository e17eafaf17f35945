// The limit of one exit, opened by right-clicking the exit on the board.
#pragma once

#include <QDialog>

class QLineEdit;

namespace level_widget {
class LevelDocument;
}

namespace dialogs {

class ExitCountDialog : public QDialog {
    Q_OBJECT

public:
    ExitCountDialog(level_widget::LevelDocument &document, int gx, int gy,
                    QWidget *parent = nullptr);

    int _gx, _gy; // the exit's cell
    QLineEdit *_edit;

    // Stores the field as the exit's limit, as an "Exit Limit" step, if it reads as a whole
    // number.
    void _save();

private:
    level_widget::LevelDocument &_document;
};

} // namespace dialogs
