#include "dialogs/picture_density_dialog.h"

#include "dialogs/ok_cancel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dialogs {

PictureDensityDialog::PictureDensityDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Export Picture"));
    setModal(true);
    _single = new QRadioButton(tr("1× (60 pixels a cell)"), this);
    _double = new QRadioButton(tr("2× (120 pixels a cell, for high-density screens)"), this);
    _single->setObjectName(QStringLiteral("single"));
    _double->setObjectName(QStringLiteral("double"));
    _single->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Density of the picture:"), this));
    layout->addWidget(_single);
    layout->addWidget(_double);
    layout->addWidget(make_ok_cancel(this, [this] { accept(); }));
}

int PictureDensityDialog::scale() const { return _double->isChecked() ? 2 : 1; }

} // namespace dialogs
