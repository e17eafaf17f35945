// Asks at which density File › Export Picture… paints: 1× (60 pixels a cell) or 2× (120).
#pragma once

#include <QDialog>

class QRadioButton;

namespace dialogs {

class PictureDensityDialog : public QDialog {
    Q_OBJECT

public:
    explicit PictureDensityDialog(QWidget *parent = nullptr);

    // 1 or 2.
    int scale() const;

private:
    QRadioButton *_single;
    QRadioButton *_double;
};

} // namespace dialogs
