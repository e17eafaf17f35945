// The limit of one exit, opened by right-clicking the exit on the board.
#pragma once

#include <QDialog>
#include <QPoint>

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

    // The cell of the exit whose limit the dialog edits.
    QPoint cell() const { return QPoint(_gx, _gy); }

private:
    int _gx, _gy; // the exit's cell
    QLineEdit *_edit;

    // Stores the field as the exit's limit, as an "Exit Limit" step, if it reads as a whole
    // number.
    void _save();

    level_widget::LevelDocument &_document;
};

} // namespace dialogs
