/*
 * Puts a sorting and filtering proxy between the folder model and the list view, so a row of the
 * view is not the same row of the model, and files are passed on by path. The search text and the
 * sort choice act on the proxy alone, while opening and checking read the model. The folder, the
 * dock area and the visibility are kept in the settings: dock_into() restores them and then
 * connects the handlers that save later changes, so it is meant to run once for a panel. Results
 * leave through the signals openRequested and checked.
 */
#include "app/folder_panel.h"

#include "dialogs/prompts.h"
#include "prefs/prefs.h"
#include "view/level_folder_model.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

namespace lw = level_widget;

namespace {

// The names under which the settings keep the panel's state; renaming one loses what users have
// stored under it.
const QString SHOWN_KEY = QStringLiteral("FolderPanel");
const QString AREA_KEY = QStringLiteral("FolderPanelArea");
const QString FOLDER_KEY = QStringLiteral("FolderPanelFolder");

} // namespace

// The settings and the prompts are held by reference, so both must outlive the panel.
FolderPanel::FolderPanel(prefs::Settings &settings, const dialogs::Prompts &prompts,
                         const lw::CellImages &images, QWidget *parent)
    : QDockWidget(tr("Folder"), parent), _settings(settings), _prompts(prompts),
      _model(new lw::LevelFolderModel(images, this)), _sorted(new QSortFilterProxyModel(this)) {
    setObjectName(QStringLiteral("folder_panel"));
    _model->setObjectName(QStringLiteral("folder_model"));
    _sorted->setSourceModel(_model);
    _sorted->setFilterRole(lw::LevelFolderModel::NAME_ROLE);
    _sorted->setFilterCaseSensitivity(Qt::CaseInsensitive);
    _sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    _sorted->setSortLocaleAware(true);
    // Rows are sorted and filtered again as the model's data changes, so an entry whose data comes
    // in later still moves to its place.
    _sorted->setDynamicSortFilter(true);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    _search = new QLineEdit(body);
    _search->setObjectName(QStringLiteral("folder_search"));
    _search->setPlaceholderText(tr("Search"));
    _search->setClearButtonEnabled(true);
    _order_choice = new QComboBox(body);
    _order_choice->setObjectName(QStringLiteral("folder_order"));
    // The position of each text is cast to Order in _order(), so the texts must stand in the order
    // of the enum: 0 name, 1 date, 2 problems.
    _order_choice->addItems({tr("By name"), tr("By date"), tr("By problems")});
    auto *order_label = new QLabel(tr("&Sort:"), body);
    order_label->setBuddy(_order_choice);
    auto *check = new QPushButton(tr("Check All"), body);
    check->setObjectName(QStringLiteral("folder_check_all"));
    row->addWidget(_search, 1);
    row->addWidget(order_label);
    row->addWidget(_order_choice);
    row->addWidget(check);
    layout->addLayout(row);
    _list = new QListView(body);
    _list->setObjectName(QStringLiteral("folder_list"));
    _list->setModel(_sorted);
    _list->setIconSize(lw::LevelFolderModel::picture_size());
    // Lets the view measure one item and use that size for the others, which keeps the layout
    // quick in a large folder.
    _list->setUniformItemSizes(true);
    _list->setSpacing(2);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setAccessibleName(tr("Level files"));
    layout->addWidget(_list, 1);
    setWidget(body);
    // The keyboard that comes to the panel (F6) goes to its list.
    setFocusProxy(_list);

    // The text is matched as it is typed, not as a pattern, so a dot or a star in the field stands
    // for itself.
    connect(_search, &QLineEdit::textChanged, _sorted,
            &QSortFilterProxyModel::setFilterFixedString);
    connect(_order_choice, &QComboBox::currentIndexChanged, this, &FolderPanel::_order);
    // A double-click, or Enter on the keyboard.
    connect(_list, &QListView::activated, this, &FolderPanel::_activate);
    connect(check, &QPushButton::clicked, this, &FolderPanel::_check_all);
    // Finishes a Check All that was asked for while the model was still reading; without a waiting
    // request a settled model reports nothing.
    connect(_model, &lw::LevelFolderModel::settledChanged, this, [this] {
        if (_check_waiting && _model->settled())
            _report_all();
    });
    // The combo box took its index 0 when the texts were added, before the connection above, so
    // the first sort has to be asked for here.
    _order(0);
}

// Both parts are needed: a panel marked as shown but without a folder has nothing to list. Being
// static, it can be asked before a panel is made; dock_into() applies the same test.
bool FolderPanel::remembered(const prefs::Settings &settings) {
    return settings.get_int(SHOWN_KEY, 0) != 0 && !settings.get_string(FOLDER_KEY).isEmpty();
}

void FolderPanel::dock_into(QMainWindow *window) {
    const auto area =
        static_cast<Qt::DockWidgetArea>(_settings.get_int(AREA_KEY, Qt::LeftDockWidgetArea));
    // The number comes from the settings and may be none of the four dock areas; the panel then
    // goes to the left.
    const bool known = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ||
                       area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    window->addDockWidget(known ? area : Qt::LeftDockWidgetArea, this);
    const QString folder = _settings.get_string(FOLDER_KEY);
    const bool shown = _settings.get_int(SHOWN_KEY, 0) != 0 && !folder.isEmpty();
    // A hidden panel does not list its folder, which spares the start the reading.
    if (shown)
        _model->set_folder(folder);
    setVisible(shown);
    // Closed by the user, not hidden with the window as it goes.
    connect(toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        // Showing is saved in either case, hiding only while the window is visible, so closing the
        // window with the panel open leaves the stored 1 in place.
        if (on || this->window()->isVisible())
            _settings.set_int(SHOWN_KEY, on ? 1 : 0);
    });
    connect(this, &QDockWidget::dockLocationChanged, this,
            [this](Qt::DockWidgetArea where) { _settings.set_int(AREA_KEY, int(where)); });
}

void FolderPanel::show_folder(const QString &folder) {
    _model->set_folder(folder);
    // The folder is read back from the model, so the settings and the title have it in the form
    // the model keeps.
    _settings.set_string(FOLDER_KEY, _model->folder());
    setWindowTitle(tr("Folder: %1").arg(QDir::toNativeSeparators(_model->folder())));
    show();
    raise();
    // Saved here directly, since the view action does not toggle when the panel is already shown.
    _settings.set_int(SHOWN_KEY, 1);
}

void FolderPanel::_order(int choice) {
    switch (static_cast<Order>(choice)) {
    case Order::NAME:
        _sorted->setSortRole(lw::LevelFolderModel::NAME_ROLE);
        _sorted->sort(0, Qt::AscendingOrder);
        break;
    case Order::DATE: // newest first
        _sorted->setSortRole(lw::LevelFolderModel::MODIFIED_ROLE);
        _sorted->sort(0, Qt::DescendingOrder);
        break;
    case Order::PROBLEMS: // most first, files that are no level last
        _sorted->setSortRole(lw::LevelFolderModel::PROBLEMS_ROLE);
        _sorted->sort(0, Qt::DescendingOrder);
        break;
    }
}

void FolderPanel::_activate(const QModelIndex &index) {
    // The index belongs to the proxy, which hands the role on to the model, so the path needs no
    // mapping of rows.
    if (index.isValid())
        open_file(index.data(lw::LevelFolderModel::PATH_ROLE).toString());
}

void FolderPanel::open_file(const QString &path) {
    const int row = _model->row_of(path);
    // A path that is not in the list gives row -1 and counts as a level, so it passes without a
    // question. A negative kind marks an entry that is not read yet; for other kinds that are no
    // level the entry's reason is shown.
    const int kind = row < 0 ? int(lw::EntryKind::LEVEL)
                             : _model->index(row).data(lw::LevelFolderModel::KIND_ROLE).toInt();
    if (kind != int(lw::EntryKind::LEVEL)) {
        const QString why = kind < 0 ? tr("It has not been read yet.") : _model->entry(row).reason;
        if (!_prompts.confirm(this, tr("Open Level"),
                              tr("%1 may not be a level file.\n%2\n\nOpen it anyway?")
                                  .arg(QFileInfo(path).fileName(), why)))
            return;
    }
    Q_EMIT openRequested(path);
}

// Reports at once when the model is settled; otherwise the flag stays set until settledChanged
// comes. Pressing the button again while waiting still gives one report.
void FolderPanel::_check_all() {
    _check_waiting = true;
    if (_model->settled())
        _report_all();
}

void FolderPanel::_report_all() {
    // Cleared before the report, so that the next time the model settles, as after a change of
    // folder, no report comes unasked.
    _check_waiting = false;
    std::vector<FileProblems> files;
    // Goes through the model and not the proxy, so files hidden by the search are checked too.
    for (int row = 0; row < _model->rowCount(); ++row) {
        const lw::FolderEntry &entry = _model->entry(row);
        // Levels without problems are left out. A file that is no level stays in even when its
        // list of problems is empty, because its reason is what gets reported.
        if (entry.kind == lw::EntryKind::LEVEL && entry.problems.empty())
            continue;
        files.push_back({entry.path, entry.problems,
                         entry.kind == lw::EntryKind::LEVEL ? QString() : entry.reason});
    }
    // The model's rows need not be in name order, and the order chosen for the list does not reach
    // them, so the result is sorted by itself.
    std::sort(files.begin(), files.end(), [](const FileProblems &a, const FileProblems &b) {
        return QString::localeAwareCompare(QFileInfo(a.path).fileName(),
                                           QFileInfo(b.path).fileName()) < 0;
    });
    Q_EMIT checked(files);
}

} // namespace editor
