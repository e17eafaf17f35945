#include "dialogs/spawner_pattern_dialog.h"

#include "dialogs/ok_cancel.h"
#include "model/level_document.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogs {

namespace lw = level_widget;

SpawnerPatternDialog::SpawnerPatternDialog(lw::LevelDocument &document, QWidget *parent)
    : QDialog(parent), _document(document) {
    setWindowTitle(tr("Spawner Patterns"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Spawners past the 99th have no pattern entry and get no row.
    const int rows = std::clamp(lw::count_items(document.level()).spawners, 0, lw::TABLE_SIZE);
    for (int i = 0; i < rows; ++i) {
        auto *edit = new QLineEdit(document.level().spawn_pattern[i], this);
        form->addRow(tr("Spawner Pattern %1").arg(i + 1), edit);
        _fields.push_back(edit);
    }
    layout->addLayout(form);
    layout->addWidget(make_save_cancel(this, [this] { _save(); }));
}

void SpawnerPatternDialog::_save() {
    _document.edit(tr("Spawner Patterns"), [this](lw::Level &level) {
        for (size_t i = 0; i < _fields.size(); ++i)
            level.spawn_pattern[i] = _fields[i]->text();
    });
}

} // namespace dialogs
