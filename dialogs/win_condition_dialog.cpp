#include "dialogs/win_condition_dialog.h"

#include "dialogs/ok_cancel.h"
#include "model/level_state.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

namespace lw = level_widget;

WinConditionDialog::WinConditionDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Win Condition"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("Win Condition (1 \u2013 %1 or 'all'):").arg(lw::get_total_ant_count()), this));
    _edit = new QLineEdit(lw::state.win_condition, this);
    layout->addWidget(_edit);
    layout->addWidget(make_save_cancel(this, [this] { _save(); }));
}

void WinConditionDialog::_save() { lw::state.win_condition = _edit->text().trimmed(); }

} // namespace dialogs
