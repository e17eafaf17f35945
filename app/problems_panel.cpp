/*
 * Shows the level's problems as rows of a list in a dock, with the problems of a folder's files
 * grouped below them. The list is made late; until then new problems and files are only kept, and
 * making the list ends by filling it. Every refill rebuilds all rows from the current level's
 * problems and then the files, so a top-level row below the problem count is also that problem's
 * index. Choosing a row relies on this order to find the cells to send out.
 */
#include "app/problems_panel.h"

#include "app/level_problems.h"
#include "prefs/prefs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace editor {

namespace lw = level_widget;

namespace {

// The message column wraps its text at the column's width, so that a row is as tall as its
// message needs and nothing is cut off; the other columns keep one line.
class WrappingDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's parent, so the two go away together.
    WrappingDelegate(QTreeWidget *list) : QStyledItemDelegate(list), _list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem wrapped = option;
        // Puts the cell's text, font and icon into the option; without it the style would measure
        // an item with no message.
        initStyleOption(&wrapped, index);
        // Only a valid rectangle gives the style a width to wrap at.
        wrapped.rect = QRect(0, 0, _list->header()->sectionSize(index.column()), QWIDGETSIZE_MAX);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        const QWidget *widget = _list;
        return widget->style()->sizeFromContents(QStyle::CT_ItemViewItem, &wrapped, QSize(),
                                                 widget);
    }

private:
    QTreeWidget *_list;
};

// The list asks for room for a few messages only: docked below the board, it should take little
// of the board's height (the user may drag it taller).
class ProblemList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    QSize sizeHint() const override {
        const int rows = 4;
        // With a header of 24 pixels, a line spacing of 16 and a frame of 1, this asks for 24 + 64
        // + 2 + 2 = 92 pixels.
        return QSize(QTreeWidget::sizeHint().width(), header()->sizeHint().height() +
                                                          rows * fontMetrics().lineSpacing() +
                                                          2 * frameWidth() + 2);
    }
};

// Where a problem is: its first cell, counted from 1 as in the status bar, and how many more.
QString place(const lw::Problem &problem) {
    if (problem.cells.empty())
        return ProblemsPanel::tr("Whole level");
    // Cells count from 0, so a first cell of (0, 4) reads "Column 1, row 5", and a problem of
    // three cells adds " and 2 more".
    const QPoint first = problem.cells.front();
    QString text = ProblemsPanel::tr("Column %1, row %2").arg(first.x() + 1).arg(first.y() + 1);
    if (problem.cells.size() > 1)
        text += ProblemsPanel::tr(" and %1 more").arg(problem.cells.size() - 1);
    return text;
}

} // namespace

ProblemsPanel::ProblemsPanel(LevelProblems *problems, QWidget *parent)
    : QDockWidget(tr("Problems"), parent), _problems(problems) {
    // QMainWindow's saveState() and restoreState() tell docks apart by this name, so it must stay
    // the same and be unique in the window.
    setObjectName(QStringLiteral("problems"));
    connect(problems, &LevelProblems::problemsChanged, this, &ProblemsPanel::_refill);
}

void ProblemsPanel::set_problems(LevelProblems *problems) {
    if (!problems || problems == _problems)
        return;
    // Without this, changes to the level left behind would go on refilling the list. The former
    // object is still used here, so it must not be destroyed before the switch.
    disconnect(_problems, nullptr, this, nullptr);
    _problems = problems;
    connect(problems, &LevelProblems::problemsChanged, this, &ProblemsPanel::_refill);
    // What was chosen belonged to the other level.
    if (_list)
        _list->setCurrentItem(nullptr);
    // With no current row, this refill neither looks for the old message among the new problems
    // nor emits cellsChosen.
    _refill();
}

QTreeWidget *ProblemsPanel::list() {
    _make_list();
    return _list;
}

void ProblemsPanel::setVisible(bool visible) {
    // show() comes through here too, so the list is in place before the dock can be seen.
    if (visible)
        _make_list();
    QDockWidget::setVisible(visible);
}

void ProblemsPanel::_make_list() {
    if (_list)
        return;
    _list = new ProblemList(this);
    _list->setAccessibleName(tr("Problems"));
    _list->setColumnCount(3);
    _list->setHeaderLabels({tr("Severity"), tr("Message"), tr("Where")});
    _list->setRootIsDecorated(false);
    _list->setWordWrap(true);
    _list->setUniformRowHeights(false);
    _list->header()->setStretchLastSection(false);
    _list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The message column takes whatever width the other two leave, which is the width its text
    // wraps at.
    _list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    _list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The messages wrap in the width the panel has rather than widening it.
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setTextElideMode(Qt::ElideNone);
    _list->setItemDelegateForColumn(1, new WrappingDelegate(_list));
    // A narrower or wider message column makes the rows taller or lower.
    connect(_list->header(), &QHeaderView::sectionResized, _list, [this](int section) {
        if (section == 1)
            _list->doItemsLayout();
    });
    setWidget(_list);
    connect(_list, &QTreeWidget::itemClicked, this, &ProblemsPanel::_choose);
    connect(_list, &QTreeWidget::itemActivated, this, &ProblemsPanel::_choose);
    connect(_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // Only file groups and their children carry a path, so activating one of the level's own
        // problems emits no fileChosen.
        const QString path = item ? item->data(0, Qt::UserRole).toString() : QString();
        if (!path.isEmpty())
            Q_EMIT fileChosen(path);
    });
    _refill();
}

void ProblemsPanel::dock_into(QMainWindow *window, prefs::Settings &settings) {
    const QString shown_key = QStringLiteral("ProblemsPanel");
    const QString area_key = QStringLiteral("ProblemsPanelArea");
    const auto area =
        static_cast<Qt::DockWidgetArea>(settings.get_int(area_key, Qt::BottomDockWidgetArea));
    // The number comes from the settings and may be anything: 3, for example, is no single side,
    // and the panel then goes to the bottom.
    const bool known = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ||
                       area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    window->addDockWidget(known ? area : Qt::BottomDockWidgetArea, this);
    // The stored side and visibility are applied before the connections below are made, so
    // restoring them writes nothing back.
    setVisible(settings.get_int(shown_key, 0) != 0);
    // Both handlers hold the settings by reference for as long as the panel lives, so the settings
    // must outlive it.
    connect(toggleViewAction(), &QAction::toggled, this,
            [shown_key, &settings](bool shown) { settings.set_int(shown_key, shown ? 1 : 0); });
    connect(this, &QDockWidget::dockLocationChanged, this,
            [area_key, &settings](Qt::DockWidgetArea where) {
                settings.set_int(area_key, int(where));
            });
}

void ProblemsPanel::_refill() {
    if (!_list)
        return; // filled when it is made
    // The chosen problem stays chosen while it is still there.
    const int chosen = _list->currentItem() ? _list->indexOfTopLevelItem(_list->currentItem()) : -1;
    // The message is copied before clear() deletes the items. It is remembered instead of the row
    // number because rows shift when problems come or go.
    const QString chosen_text = chosen >= 0 ? _list->currentItem()->text(1) : QString();
    _list->clear();
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    bool kept = false;
    for (const lw::Problem &problem : _problems->problems()) {
        const bool is_error = problem.severity == lw::Severity::ERROR;
        auto *item = new QTreeWidgetItem(
            _list, {is_error ? tr("Error") : tr("Warning"), problem.message, place(problem)});
        item->setIcon(0, is_error ? error : warning);
        item->setToolTip(1, problem.message);
        // Only the message is compared, so a problem whose cells have changed stays chosen; among
        // equal messages the first one is taken.
        if (!kept && !chosen_text.isEmpty() && problem.message == chosen_text) {
            _list->setCurrentItem(item);
            kept = true;
        }
    }
    // The files must come after the level's problems, or row numbers would no longer match the
    // problem indexes that _choose() uses.
    _add_files();
    // A kept choice is sent again because its cells may differ now; one that has gone sends an
    // empty list, so that its outline can be taken away.
    if (kept)
        _choose();
    else if (chosen >= 0)
        Q_EMIT cellsChosen({});
}

// The new files replace the former ones whole, and an empty list removes the groups. Before the
// list exists they are just kept for its first fill.
void ProblemsPanel::show_files(const std::vector<FileProblems> &files) {
    _files = files;
    _refill();
}

void ProblemsPanel::_add_files() {
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const FileProblems &file : _files) {
        const int errors = lw::count_errors(file.problems);
        const int warnings = lw::count_warnings(file.problems);
        // The reason a file is no level takes the place of the counts; otherwise the summary
        // reads, for example, "1 error, 3 warnings".
        QString summary = file.not_level;
        if (summary.isEmpty())
            summary =
                tr("%1, %2").arg(errors == 1 ? tr("1 error") : tr("%1 errors").arg(errors),
                                 warnings == 1 ? tr("1 warning") : tr("%1 warnings").arg(warnings));
        auto *group = new QTreeWidgetItem(_list, {QFileInfo(file.path).fileName(), summary});
        group->setToolTip(0, QDir::toNativeSeparators(file.path));
        group->setData(0, Qt::UserRole, file.path);
        for (const lw::Problem &problem : file.problems) {
            const bool is_error = problem.severity == lw::Severity::ERROR;
            auto *item = new QTreeWidgetItem(
                group, {is_error ? tr("Error") : tr("Warning"), problem.message, place(problem)});
            item->setIcon(0, is_error ? error : warning);
            item->setToolTip(1, problem.message);
            // Each child carries the path as well, so activating a single problem opens its file
            // just as the group row does.
            item->setData(0, Qt::UserRole, file.path);
        }
        group->setExpanded(true);
    }
    // The expand arrows are drawn only while there are groups to fold; the level's own rows have
    // no children.
    _list->setRootIsDecorated(!_files.empty());
}

void ProblemsPanel::_choose() {
    // With three level problems, rows 0 to 2 are theirs and row 3 is the first file group. A
    // problem inside a group is not a top-level row and gives -1, so neither kind sends any cells.
    const int row = _list->currentItem() ? _list->indexOfTopLevelItem(_list->currentItem()) : -1;
    const auto &problems = _problems->problems();
    if (row < 0 || row >= static_cast<int>(problems.size()))
        return;
    Q_EMIT cellsChosen(problems[static_cast<size_t>(row)].cells);
}

} // namespace editor
