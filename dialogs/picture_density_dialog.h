// Asks at which density File › Export Picture… paints: 1× (60 pixels a cell) or 2× (120), and
// whether coloured items carry the letter of their colour (not unless asked).
#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace dialogs {

class PictureDensityDialog : public QDialog {
    Q_OBJECT

public:
    explicit PictureDensityDialog(QWidget *parent = nullptr);

    // 1 or 2.
    int scale() const;
    bool colour_letters() const;

private:
    QRadioButton *_single;
    QRadioButton *_double;
    QCheckBox *_letters;
};

} // namespace dialogs
