#include "dialogs/spawner_pattern_dialog.h"

#include "dialogs/ok_cancel.h"
#include "model/level_state.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogs {

namespace lw = level_widget;

SpawnerPatternDialog::SpawnerPatternDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(tr("Spawner Patterns"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Spawners past the 99th have no pattern entry and get no row.
    const int rows = std::clamp(lw::get_spawner_count(), 0, lw::TABLE_SIZE);
    for (int i = 0; i < rows; ++i) {
        auto *edit = new QLineEdit(lw::state.spawn_pattern[i], this);
        form->addRow(tr("Spawner Pattern %1").arg(i + 1), edit);
        _fields.push_back(edit);
    }
    layout->addLayout(form);
    layout->addWidget(make_save_cancel(this, [this] { _save(); }));
}

void SpawnerPatternDialog::_save() {
    for (size_t i = 0; i < _fields.size(); ++i)
        lw::state.spawn_pattern[i] = _fields[i]->text();
}

} // namespace dialogs
