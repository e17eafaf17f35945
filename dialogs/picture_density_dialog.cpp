/*
 * Offers two picture densities and a switch for colour letters; the choice is read through scale()
 * and colour_letters(). Nothing can be invalid here, so OK simply accepts.
 */
#include "dialogs/picture_density_dialog.h"

#include "dialogs/ok_cancel.h"

#include <QCheckBox>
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
    // The radio buttons share a parent, so Qt keeps them exclusive: checking one unchecks the
    // other. With one checked from the start, there is always a choice.
    _single->setChecked(true);
    _letters = new QCheckBox(tr("Colour letters on coloured items"), this);
    _letters->setObjectName(QStringLiteral("colour_letters"));
    auto *layout = new QVBoxLayout(this);
    auto *density = new QLabel(tr("Density of the picture:"), this);
    // The choices are read with the question they answer.
    _single->setAccessibleDescription(density->text());
    // A screen reader that lands on a button would otherwise give only its own text, without the
    // question.
    _double->setAccessibleDescription(density->text());
    layout->addWidget(density);
    layout->addWidget(_single);
    layout->addWidget(_double);
    layout->addWidget(_letters);
    layout->addWidget(make_ok_cancel(this, [this] { accept(); }));
}

// Asking one button is enough, as the two exclude each other. By the figures in the labels, a
// board 10 cells wide is 600 pixels wide at 1 and 1200 at 2.
int PictureDensityDialog::scale() const { return _double->isChecked() ? 2 : 1; }

bool PictureDensityDialog::colour_letters() const { return _letters->isChecked(); }

} // namespace dialogs
