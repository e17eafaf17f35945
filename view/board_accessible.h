// The board as assistive technology sees it: a table of cells, one row per board row, each cell
// named by its column and row, the items of both layers, and the limit of an exit or the pattern
// of a spawner standing there. The cells are made when they are first asked for and kept by
// row and column. The focus cell of the view (LevelWidget::focus_cell) is the table's focused
// cell; edits, a change of the focus cell and a change of board size are announced.
#pragma once

#include "model/cell_types.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPoint>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

namespace level_widget {

class LevelWidget;

class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
    Q_DECLARE_TR_FUNCTIONS(BoardAccessible)

public:
    explicit BoardAccessible(LevelWidget *board);
    ~BoardAccessible() override;

    LevelWidget *board() const;
    // The name of cell (column, row) as a screen reader reads it, e.g. "Column 4, row 2: Red
    // ant hill, limit 7"; its description names the item of each layer.
    QString cell_name(int column, int row) const;
    QString cell_description(int column, int row) const;
    // The cell's rectangle on the screen.
    QRect cell_rect(int column, int row) const;
    bool is_focus_cell(int column, int row) const;

    // QAccessibleInterface
    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    class Watch;
    // What a cell says, to tell which cells an edit changed.
    struct Said {
        cell_types::CellType content, ground;
        int limit;
        QString pattern;
        QPoint spider; // the neighbour's big spider drawn over the cell, or (-1, -1)
        bool operator==(const Said &o) const {
            return content == o.content && ground == o.ground && limit == o.limit &&
                   pattern == o.pattern && spider == o.spider;
        }
    };
    Said _said(int column, int row) const;
    std::vector<Said> _said_now() const;
    // After a change of the document: the changed cells announced, and the table's data.
    void _announce_changes();
    void _announce_size();
    // Follows the edits and the size of the view's present document.
    void _watch_document();
    void _announce_focus();
    // The kept cell at (column, row), if it was made.
    QAccessibleInterface *_kept(int column, int row) const;
    // Forgets the kept cells outside the board.
    void _drop_cells_outside();

    LevelWidget *const _board;
    // Whether the widget is still there.
    QPointer<QObject> _alive;
    std::unique_ptr<Watch> _watch;
    // Receives the present document's signals; made anew for each document.
    std::unique_ptr<QObject> _document_watch;
    // The cells made so far, by row × MAX_GRID_WIDTH + column, as the cache's ids.
    mutable std::map<int, QAccessible::Id> _cells;
    // What every cell said when the last change was announced; empty until then.
    std::vector<Said> _last_said;
    int _said_w = 0, _said_h = 0;
};

} // namespace level_widget
