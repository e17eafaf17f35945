/*
 * Lists the saved versions of a cloud level and fetches their texts on demand. _load fills
 * _versions and the list together, so a row number serves as an index into both. Selecting a row
 * fetches that version for the preview, Open fetches it once more and keeps it for the caller, and
 * Restore makes the service take it as the current text and then loads the list again. The
 * requests go through the shared client, whose with_reason completes the messages on failure.
 */
#include "dialogs/history_dialog.h"

#include "dialogs/browse_dialog.h"
#include "dialogs/prompts.h"
#include "model/preview_reader.h"
#include "model/shown_name.h"
#include "view/level_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {

QString version_row_text(const cloud_service::LevelVersion &version, bool current) {
    // The time is turned into local time first and then written in the short form of the user's
    // locale.
    const QString when = QLocale().toString(version.saved_at.toLocalTime(), QLocale::ShortFormat);
    return current ? HistoryDialog::tr("Version %1 – %2 (current)").arg(version.version).arg(when)
                   : HistoryDialog::tr("Version %1 – %2").arg(version.version).arg(when);
}

HistoryDialog::HistoryDialog(cloud_service::CloudClient &client, const QString &level_name,
                             level_widget::GridSize board, const Prompts &prompts, QWidget *parent,
                             const level_widget::CellImages &images)
    : QDialog(parent), _prompts(prompts), _client(client), _level(_base_name(level_name)) {
    setWindowTitle(tr("History of “%1”").arg(level_widget::shown_name(_level)));
    setModal(true);

    _list = new QListWidget(this);
    _list->setFixedWidth(BROWSE_LIST_WIDTH);
    connect(_list, &QListWidget::currentRowChanged, this, &HistoryDialog::_on_select);

    _preview = _make_preview(board, this, images);

    _error = new QLabel(this);
    _error->setWordWrap(true);
    _error->setFixedWidth(BROWSE_LIST_WIDTH);
    // The message can carry a reason from the client, so it is shown as plain text and not read as
    // markup.
    _error->setTextFormat(Qt::PlainText);
    _error->hide();

    auto *open_button = new QPushButton(tr("Open"), this);
    auto *restore_button = new QPushButton(tr("Restore"), this);
    auto *close_button = new QPushButton(tr("Close"), this);
    open_button->setObjectName(QStringLiteral("open"));
    restore_button->setObjectName(QStringLiteral("restore"));
    close_button->setObjectName(QStringLiteral("close"));
    connect(open_button, &QPushButton::clicked, this, &HistoryDialog::_open);
    connect(restore_button, &QPushButton::clicked, this, &HistoryDialog::_restore);
    connect(close_button, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(open_button);
    buttons->addWidget(restore_button);
    buttons->addWidget(close_button);

    auto *left = new QVBoxLayout;
    auto *versions_label = new QLabel(tr("Versions, newest first:"), this);
    versions_label->setBuddy(_list);
    _list->setAccessibleName(versions_label->text());
    left->addWidget(versions_label);
    left->addWidget(_list);
    left->addWidget(_error);
    left->addLayout(buttons);

    auto *row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addWidget(_preview);

    // Comes last because it uses the list and the error label, which must exist by then.
    _load();
}

void HistoryDialog::_load() {
    // Clearing a list with a selected row reports row -1 to _on_select, which ignores it.
    _list->clear();
    const auto versions = cloud_service::get_level_versions(_client, _level);
    // A failed request counts as an empty list, so rows of an earlier load cannot be opened or
    // restored.
    _versions = versions.value_or(QList<cloud_service::LevelVersion>());
    _error->setText(_client.with_reason(tr("Could not get the versions of this level.")));
    // The text above is set either way; only a failed request shows it. A level without versions
    // gives an empty list and no error.
    _error->setVisible(!versions);
    for (qsizetype i = 0; i < _versions.size(); ++i)
        _list->addItem(version_row_text(_versions[i], i == 0));
}

void HistoryDialog::_on_select(int row) {
    if (row < 0 || row >= _versions.size())
        return;
    const auto text = cloud_service::get_level_version(_client, _level, _versions[row].version);
    // A failed or empty reply leaves the earlier preview in place without a message; Open is where
    // a failure is reported.
    if (!text || text->isEmpty())
        return;
    auto [grid, overlay] = level_widget::_parse_level_for_preview(*text);
    _preview->set_preview_grids(std::move(grid), std::move(overlay));
}

void HistoryDialog::_open() {
    const int row = _list->currentRow();
    if (row < 0 || row >= _versions.size())
        return;
    // Fetched again because the preview keeps only grids, not the text.
    const auto text = cloud_service::get_level_version(_client, _level, _versions[row].version);
    if (!text) {
        _prompts.show_warning(this, tr("Error"),
                              _client.with_reason(tr("Could not get this version of the level.")));
        return;
    }
    // Set before accept, so that opened_data() has its value once the dialog has closed.
    _opened_data = *text;
    accept();
}

void HistoryDialog::_restore() {
    const int row = _list->currentRow();
    // The first row is the current text already.
    if (row <= 0 || row >= _versions.size())
        return;
    const qint64 version = _versions[row].version;
    if (!cloud_service::restore_level_version(_client, _level, version)) {
        _prompts.show_warning(this, tr("Error"),
                              _client.with_reason(tr("Could not restore this version.")));
        return;
    }
    // Set before the reload, so restored() stays true even if the new list cannot be fetched.
    _restored = true;
    _load();
    // Selecting the first row also fetches its text for the preview, through _on_select.
    _list->setCurrentRow(0);
}

} // namespace dialogs
