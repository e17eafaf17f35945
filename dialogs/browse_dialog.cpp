/*
 * Runs a modal level picker in one of two modes, fixed at construction: levels held by the cloud
 * service, or recent files from the settings. The full names are kept in _names, in the same order
 * as the list's rows, and each action turns the current row into a name through that index.
 * Selecting a row fetches its text for the preview. Opening stores text, name and possibly a
 * version, then accepts, so the caller reads the opened_ getters after the dialog closes.
 * Deleting, or restoring from the trash, fills the list again.
 */
#include "dialogs/browse_dialog.h"

#include "cloud/cloud_history.h"
#include "cloud/cloud_service.h"
#include "dialogs/history_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/trash_dialog.h"
#include "model/level_file.h"
#include "model/level_state.h"
#include "model/preview_reader.h"
#include "model/shown_name.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "view/level_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogs {

namespace {

constexpr int PREVIEW_CELL_SIZE = 40;

} // namespace

// The parent owns the returned widget. Its size is fixed from the board, so a board 10 cells wide
// gives a preview 400 pixels wide, whatever level is shown later.
level_widget::LevelWidget *_make_preview(level_widget::GridSize board, QWidget *parent,
                                         const level_widget::CellImages &images) {
    auto *preview = new level_widget::LevelWidget(board, parent, images);
    preview->setFixedSize(level_widget::grid_width_of(board) * PREVIEW_CELL_SIZE,
                          level_widget::grid_height_of(board) * PREVIEW_CELL_SIZE);
    preview->setAccessibleName(QCoreApplication::translate("dialogs::BrowseDialog", "Preview"));
    return preview;
}

QString _base_name(const QString &name) {
#ifdef Q_OS_WIN
    // A drive prefix counts only when no separator follows it: "C:a.txt" has cut -1, so the name
    // starts at max(2, 0) = 2, while "C:\d\a.txt" has cut 4 and starts at 5. Both give "a.txt".
    qsizetype start = 0;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter())
        start = 2;
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(std::max(start, cut + 1));
#else
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name. A name that ends in
    // a slash gives an empty string.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
#endif
}

BrowseDialog::BrowseDialog(bool cloud, level_widget::GridSize board, const Prompts &prompts,
                           QWidget *parent, cloud_service::CloudClient *client,
                           prefs::Settings *settings, const level_widget::CellImages &images)
    : QDialog(parent), _prompts(prompts), _cloud(cloud), _board(board), _client(client),
      _settings(settings) {
    // Only the pointer for the chosen mode must be set. The other may stay null, so every use of
    // _client or _settings has to stay behind a test of _cloud.
    Q_ASSERT(cloud ? client != nullptr : settings != nullptr);
    setWindowTitle(cloud ? tr("Varnisk Cloud Levels") : tr("Varnisk Recent Levels"));
    setModal(true);

    _list = new QListWidget(this);
    _list->setFixedWidth(BROWSE_LIST_WIDTH);
    connect(_list, &QListWidget::currentRowChanged, this, &BrowseDialog::_on_select);
    // A double-click first makes its row current, then opens it as Open does.
    connect(_list, &QListWidget::itemDoubleClicked, this, &BrowseDialog::_open);

    _preview = _make_preview(board, this, images);

    _list_error = new QLabel(tr("Could not reach the cloud service."), this);
    _list_error->setObjectName(QLatin1String(LIST_ERROR_NAME));
    _list_error->setWordWrap(true);
    _list_error->setFixedWidth(BROWSE_LIST_WIDTH);
    _list_error->hide();

    auto *open_button = new QPushButton(tr("Open"), this);
    auto *delete_button = new QPushButton(tr("Delete"), this);
    auto *cancel_button = new QPushButton(tr("Cancel"), this);
    // Object names are not translated, so the buttons can be found by them in any language.
    open_button->setObjectName(QStringLiteral("open"));
    delete_button->setObjectName(QStringLiteral("delete"));
    cancel_button->setObjectName(QStringLiteral("cancel"));
    connect(open_button, &QPushButton::clicked, this, &BrowseDialog::_open);
    connect(delete_button, &QPushButton::clicked, this, &BrowseDialog::_delete);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(open_button);
    buttons->addWidget(delete_button);
    buttons->addWidget(cancel_button);

    auto *left = new QVBoxLayout;
    auto *levels_label = new QLabel(tr("Levels:"), this);
    levels_label->setBuddy(_list);
    // A list is not named by its label's buddy: it is named as the label says.
    _list->setAccessibleName(levels_label->text());
    left->addWidget(levels_label);
    left->addWidget(_list);
    left->addWidget(_list_error);
    if (_cloud) {
        // Above the usual buttons: the selected level's versions, and the trash.
        auto *history_button = new QPushButton(tr("History…"), this);
        auto *trash_button = new QPushButton(tr("Trash…"), this);
        history_button->setObjectName(QStringLiteral("history"));
        trash_button->setObjectName(QStringLiteral("trash"));
        connect(history_button, &QPushButton::clicked, this, &BrowseDialog::_history);
        connect(trash_button, &QPushButton::clicked, this, &BrowseDialog::_trash);
        auto *more = new QHBoxLayout;
        more->addWidget(history_button);
        more->addWidget(trash_button);
        left->addLayout(more);
    }
    left->addLayout(buttons);

    auto *row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addWidget(_preview);

    // Comes last because it uses _list and _list_error, and because a selection made in the filled
    // list needs _preview. In cloud mode the list is requested here, before the dialog is shown.
    _load_list();
}

void BrowseDialog::_load_list() {
    // The rows and _names are emptied and refilled together, since row i must stand for _names[i].
    // The preview is left as it was.
    _list->clear();
    _names.clear();
    if (_cloud) {
        const std::optional<QStringList> names = _client->get_level_list();
        // A failed request and an account without levels both leave the list empty; only the
        // failure shows the error line.
        _list_error->setVisible(!names);
        _names = names.value_or(QStringList());
    } else {
        _names = prefs::get_recent_files(*_settings);
    }
    for (const QString &name : std::as_const(_names))
        _list->addItem(level_widget::shown_name(_base_name(name)));
}

// Row -1 means that no row is current. When no text can be had, the previous picture stays.
// _history also calls this directly, because an unchanged current row emits no signal.
void BrowseDialog::_on_select(int row) {
    if (row < 0 || row >= _names.size())
        return;
    const QString data = _get_data(row);
    if (data.isEmpty())
        return;
    auto [grid, overlay] = level_widget::_parse_level_for_preview(data);
    _preview->set_preview_grids(std::move(grid), std::move(overlay));
}

// A missing result becomes an empty string, so callers cannot tell it from a level without text.
QString BrowseDialog::_get_data(int row) {
    if (row < 0 || row >= _names.size())
        return QString();
    // The cloud is asked by base name, but a recent file is read by its full stored name.
    const QString &name = _names[row];
    if (_cloud)
        return _client->get_level(_base_name(name)).value_or(QString());
    return level_widget::read_level_file(name).value_or(QString());
}

void BrowseDialog::_open() {
    const int row = _list->currentRow();
    if (row < 0 || row >= _names.size())
        return;
    _opened_name = _names[row];
    if (_cloud) {
        // The text together with its version, so that a later save can tell whether someone
        // else saved the level in between.
        const QString level = _base_name(_names[row]);
        // The version number is fetched first and then the text of exactly that version, so the
        // two belong together even if someone saves between the requests.
        const auto versions = cloud_service::get_level_versions(*_client, level);
        if (versions && !versions->isEmpty()) {
            const qint64 current = versions->first().version;
            if (const auto text = cloud_service::get_level_version(*_client, level, current)) {
                _opened_data = *text;
                _opened_version = current;
                accept();
                return;
            }
        }
    }
    // Reached in recent mode, and in cloud mode when the versions or the text of the newest one
    // could not be had. No version is recorded on this path.
    _opened_data = _get_data(row);
    accept();
}

void BrowseDialog::_delete() {
    const int row = _list->currentRow();
    if (row < 0 || row >= _names.size())
        return;
    const QString name = _names[row];
    if (_cloud) {
        const QString level = _base_name(name);
        if (!_prompts.confirm(
                this, tr("Delete from Cloud"),
                tr("Delete “%1” from the cloud? It stays in the cloud trash and can be "
                   "restored for %2 days.")
                    .arg(level_widget::shown_name(level))
                    .arg(cloud_service::TRASH_DAYS)))
            return;
        // The level is gone: its picture goes with it.
        if (_client->delete_level(level)) {
            // Reloading the list does not touch the preview, so it is blanked here with empty
            // grids of the board's size.
            const int w = level_widget::grid_width_of(_board),
                      h = level_widget::grid_height_of(_board);
            _preview->set_preview_grids(level_widget::make_grid(w, h),
                                        level_widget::make_grid(w, h));
        }
    } else {
        // Only the settings entry is removed; the level file stays on disk. The search stops at
        // the first entry that holds this name.
        const QStringList keys = _settings->get_keys();
        for (const QString &key : keys) {
            if (key.startsWith(prefs::RECENT_PREFIX) && _settings->get_string(key) == name) {
                _settings->remove(key);
                break;
            }
        }
    }
    // Also runs after a failed cloud delete, so the list shows what the service reports now.
    // Declining the prompt returns earlier and keeps the selection.
    _load_list();
}

} // namespace dialogs

namespace dialogs {

void BrowseDialog::_history() {
    const int row = _list->currentRow();
    if (!_cloud || row < 0 || row >= _names.size())
        return;
    HistoryDialog history(*_client, _names[row], _board, _prompts, this, _preview->images());
    const int result = _prompts.run_dialog(history);
    if (result == QDialog::Accepted && history.opened_data()) {
        // An older version opens as a level of its own, unsaved.
        _opened_data = history.opened_data();
        _opened_name = _names[row];
        // Without a version, opened_version() does not present the old text as the level's current
        // state.
        _opened_version.reset();
        accept();
        return;
    }
    // A restore changed the level's text.
    if (history.restored())
        _on_select(row);
}

void BrowseDialog::_trash() {
    if (!_cloud)
        return;
    // The dialog lives on the stack, so its connection to _load_list ends with this call.
    TrashDialog trash(*_client, _prompts, this);
    // The list behind the trash shows a restored level at once.
    connect(&trash, &TrashDialog::levelRestored, this, &BrowseDialog::_load_list);
    _prompts.run_dialog(trash);
}

} // namespace dialogs
