#include "dialogs/spawner_pattern_dialog.h"

#include "dialogs/fitting_scroll_area.h"
#include "dialogs/ok_cancel.h"
#include "dialogs/size_bound.h"
#include "dialogs/text_fields.h"
#include "model/level_document.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogs {

namespace lw = level_widget;

namespace {

// Room kept for the window's title bar and frame, which are not known before it is shown.
constexpr int TITLE_BAR_ALLOWANCE = 48;

} // namespace

SpawnerPatternDialog::SpawnerPatternDialog(lw::LevelDocument &document, const Prompts &prompts,
                                           QWidget *parent)
    : QDialog(parent), _prompts(prompts), _document(document) {
    setWindowTitle(tr("Spawner Patterns"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *rows_widget = new QWidget;
    auto *form = new QFormLayout(rows_widget);
    form->setContentsMargins(0, 0, 0, 0);
    // Spawners past the 99th have no pattern entry and get no row.
    const int rows = std::clamp(lw::count_items(document.level()).spawners, 0, lw::TABLE_SIZE);
    for (int i = 0; i < rows; ++i) {
        auto *edit = new QLineEdit(document.level().spawn_pattern[i], this);
        edit->setObjectName(QStringLiteral("pattern_%1").arg(i));
        form->addRow(tr("Spawner Pattern %1").arg(i + 1), edit);
        _fields.push_back(edit);
    }
    // Up to 99 rows: they scroll when the screen is too small, while OK and Cancel stay below.
    QDialogButtonBox *buttons = make_checked_save_cancel(this, [this] { return _save(); });
    const QMargins margins = layout->contentsMargins();
    const int reserved = buttons->sizeHint().height() + margins.top() + margins.bottom() +
                         layout->spacing() + TITLE_BAR_ALLOWANCE;
    layout->addWidget(new FittingScrollArea(rows_widget, reserved, this));
    layout->addWidget(buttons);
    // The first row takes the keyboard, not the scroll area around the rows or OK.
    if (!_fields.empty())
        focus_first_field(_fields.front());
}

bool SpawnerPatternDialog::_save() {
    const auto change = [this](lw::Level &level) {
        for (size_t i = 0; i < _fields.size(); ++i)
            level.spawn_pattern[i] = _fields[i]->text();
        lw::update_grid_spawn_patterns(level);
    };
    lw::Level after = _document.level();
    change(after);
    if (!fits_or_warn(_prompts, this, after))
        return false;
    _document.edit(tr("Spawner Patterns"), change);
    return true;
}

} // namespace dialogs
