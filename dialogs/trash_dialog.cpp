/*
 * Shows the cloud trash as a list and restores the current entry. _load fetches the levels and
 * fills _levels and the list widget in the same order, so a row number picks its level. _restore
 * sends that level's id, asks for other names while the service reports a conflict, then loads the
 * list afresh and emits levelRestored.
 */
#include "dialogs/trash_dialog.h"

#include "dialogs/level_name_dialog.h"
#include "dialogs/prompts.h"
#include "model/shown_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

namespace {

constexpr int LIST_WIDTH = 420;

} // namespace

TrashDialog::TrashDialog(cloud_service::CloudClient &client, const Prompts &prompts,
                         QWidget *parent)
    : QDialog(parent), _prompts(prompts), _client(client) {
    setWindowTitle(tr("Cloud Trash"));
    setModal(true);

    _list = new QListWidget(this);
    _list->setMinimumWidth(LIST_WIDTH);
    _error = new QLabel(tr("Could not reach the cloud service."), this);
    _error->setWordWrap(true);
    _error->hide();

    auto *restore_button = new QPushButton(tr("Restore"), this);
    auto *close_button = new QPushButton(tr("Close"), this);
    restore_button->setObjectName(QStringLiteral("restore"));
    close_button->setObjectName(QStringLiteral("close"));
    connect(restore_button, &QPushButton::clicked, this, &TrashDialog::_restore);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);
    // The signal carries the clicked item, which Qt drops because _restore takes no argument; the
    // slot goes by the current row instead.
    connect(_list, &QListWidget::itemDoubleClicked, this, &TrashDialog::_restore);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(restore_button);
    buttons->addWidget(close_button);

    auto *layout = new QVBoxLayout(this);
    auto *list_label = new QLabel(
        tr("Deleted levels can be restored for %1 days:").arg(cloud_service::TRASH_DAYS), this);
    list_label->setBuddy(_list);
    _list->setAccessibleName(list_label->text());
    layout->addWidget(list_label);
    layout->addWidget(_list);
    layout->addWidget(_error);
    layout->addLayout(buttons);

    // Comes last because it fills _list and shows or hides _error, which must exist by then.
    _load();
}

void TrashDialog::_load() {
    _list->clear();
    const auto levels = cloud_service::get_trash(_client);
    // A failed request leaves no levels and no rows, so the two still agree; the error label tells
    // this case from an empty trash.
    _levels = levels.value_or(QList<cloud_service::TrashedLevel>());
    _error->setVisible(!levels);
    for (const cloud_service::TrashedLevel &level : std::as_const(_levels))
        _list->addItem(
            tr("%1 – deleted %2")
                .arg(level_widget::shown_name(level.name),
                     QLocale().toString(level.deleted_at.toLocalTime(), QLocale::ShortFormat)));
}

void TrashDialog::_restore() {
    const int row = _list->currentRow();
    // currentRow() is -1 when no row is current, as in an empty list.
    if (row < 0 || row >= _levels.size())
        return;
    const cloud_service::TrashedLevel level = _levels[row];
    std::optional<QString> restored = cloud_service::restore_level(_client, level.id);
    // The name is in use again: offer to restore the level under another one.
    while (!restored && _client.status() == cloud_service::HTTP_CONFLICT) {
        LevelNameDialog ask(this);
        ask.setWindowTitle(tr("Restore under Another Name"));
        ask.set_level_name(level.name);
        // Cancelling or leaving the name empty ends the attempt without a message, a reload or the
        // signal.
        if (_prompts.run_dialog(ask) != QDialog::Accepted || ask.level_name().isEmpty())
            return;
        restored = cloud_service::restore_level(_client, level.id, ask.level_name());
    }
    if (!restored) {
        _prompts.show_warning(
            this, tr("Error"),
            _client.with_reason(
                tr("Could not restore “%1”.").arg(level_widget::shown_name(level.name))));
        return;
    }
    // Set before the signal, so a slot that calls restored() already gets true.
    _restored = true;
    _load();
    Q_EMIT levelRestored();
}

} // namespace dialogs
