#include "app/board_tool.h"

#include "app/clipboard_text.h"
#include "app/paint_tools.h"
#include "app/select_tool.h"
#include "app/settings_commands.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/prompts.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "model/level_size.h"
#include "model/level_text.h"
#include "view/level_view.h"
#include "view/overlay_marks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <optional>
#include <utility>

namespace editor {

using cell_types::CellType;
namespace lw = level_widget;

const QString BoardTool::CELLS_MIME_TYPE = QStringLiteral("application/x-varnisk-cells");

namespace {

// The board size that is `width` × `height` cells, if any.
std::optional<lw::GridSize> board_of_size(int width, int height) {
    for (const lw::GridSize size : {lw::GridSize::MIN, lw::GridSize::MID, lw::GridSize::MAX})
        if (lw::grid_width_of(size) == width && lw::grid_height_of(size) == height)
            return size;
    return std::nullopt;
}

// The rectangle that `cells` turns into when turned about its centre.
QRect turned_rect(const QRect &cells, lw::Turn turn) {
    if (!lw::swaps_sides(turn))
        return cells;
    // The centre stays; an odd difference of the sides rounds towards the top left.
    const int dx = (cells.width() - cells.height()) / 2;
    return QRect(cells.x() + dx, cells.y() - dx, cells.height(), cells.width());
}

// The outline of a selection is repainted as its four sides, not its inside.
QRegion outline_cells(const QRect &s) {
    if (s.isEmpty())
        return QRegion();
    return QRegion(QRect(s.left(), s.top(), s.width(), 1)) +
           QRect(s.left(), s.bottom(), s.width(), 1) + QRect(s.left(), s.top(), 1, s.height()) +
           QRect(s.right(), s.top(), 1, s.height());
}

} // namespace

BoardTool::BoardTool(lw::LevelWidget *view, lw::LevelDocument *document, QWidget *dialog_parent)
    : QObject(view), _view(view), _document(document), _dialog_parent(dialog_parent) {
    _tools[static_cast<int>(Kind::PAINT)] = std::make_unique<PaintTool>(*this);
    _tools[static_cast<int>(Kind::RECTANGLE)] = std::make_unique<RectangleTool>(*this);
    _tools[static_cast<int>(Kind::FILL)] = std::make_unique<FillTool>(*this);
    _tools[static_cast<int>(Kind::SELECT)] = std::make_unique<SelectTool>(*this);
    _tools[static_cast<int>(Kind::PICK)] = std::make_unique<PickTool>(*this);

    // The item is read at each step, so a key pressed during a drag changes the rest of it.
    connect(view, &lw::LevelWidget::cellPressed, this, &BoardTool::pressed);
    connect(view, &lw::LevelWidget::cellDragged, this, [this](int x, int y) {
        if (!_picking)
            with_overlay([&] { active().drag(QPoint(x, y)); });
    });
    connect(view, &lw::LevelWidget::cellReleased, this, [this] {
        if (!std::exchange(_picking, false))
            with_overlay([&] { active().release(); });
    });
    connect(view, &lw::LevelWidget::hover_changed, this,
            [this](int x, int y) { with_overlay([&] { active().hover(QPoint(x, y)); }); });
    connect(view, &lw::LevelWidget::cancelRequested, this, &BoardTool::cancel);
    connect(view, &lw::LevelWidget::exitRightClicked, this,
            [this](int x, int y) { right_click([this, x, y] { edit_exit_limit(x, y); }); });
    connect(view, &lw::LevelWidget::spawnerRightClicked, this,
            [this] { right_click([this] { edit_spawner_patterns(); }); });
    connect(document, &lw::LevelDocument::sizeChanged, this, &BoardTool::level_reset);
    connect(document, &lw::LevelDocument::historyReset, this, &BoardTool::level_reset);
    view->set_overlay_painter([this](QPainter &painter, int cs) { paint_overlay(painter, cs); });
}

BoardTool::~BoardTool() = default;

void BoardTool::set_kind(Kind kind) {
    if (kind == _kind)
        return;
    with_overlay([&] {
        active().deactivate();
        _kind = kind;
    });
    Q_EMIT kindChanged(kind);
}

Tool &BoardTool::tool(Kind kind) const { return *_tools[static_cast<int>(kind)]; }
PaintTool &BoardTool::paint_tool() const { return static_cast<PaintTool &>(tool(Kind::PAINT)); }
SelectTool &BoardTool::select_tool() const { return static_cast<SelectTool &>(tool(Kind::SELECT)); }

CellType BoardTool::item() const { return _view->current_item(); }

bool BoardTool::fits(CellType item, const QPoint &cell) const {
    if (!board_rect().contains(cell))
        return false;
    return !cell_types::is_big_spider(item) ||
           (cell.x() + 1 < _document->width() && cell.y() + 1 < _document->height());
}

void BoardTool::pick(const QPoint &cell) {
    if (!board_rect().contains(cell))
        return;
    const lw::Level &level = _document->level();
    const CellType content = level.grid[cell.x()][cell.y()];
    const CellType ground = level.overlay_grid[cell.x()][cell.y()];
    const CellType picked = content != CellType::EMPTY ? content : ground;
    if (cell_types::placeable_index(picked) >= 0)
        _view->set_current_item(picked);
}

QRect BoardTool::board_rect() const { return lw::board_rect(_document->level()); }

void BoardTool::set_selection(const QRect &cells) {
    const QRect on_board = cells & board_rect();
    if (on_board == _selection)
        return;
    const QRegion repaint = outline_cells(_selection) + outline_cells(on_board);
    _selection = on_board;
    for (const QRect &r : repaint)
        _view->update_cells(r);
    Q_EMIT selectionChanged();
}

void BoardTool::cancel() {
    with_overlay([&] {
        if (!active().cancel())
            set_selection(QRect());
    });
}

void BoardTool::pressed(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const QPoint cell(x, y);
    if (modifiers & Qt::AltModifier) {
        _picking = true;
        pick(cell);
        return;
    }
    _picking = false;
    with_overlay([&] { active().press(cell, button); });
}

template <typename Dialog> void BoardTool::right_click(Dialog dialog) {
    if (active().busy()) {
        with_overlay([&] { active().cancel(); });
        return;
    }
    dialog();
}

template <typename Step> void BoardTool::with_overlay(Step step) {
    const QRegion before = active().overlay_cells();
    step();
    const QRegion after = active().overlay_cells();
    if (before == after)
        return;
    for (const QRect &cells : before)
        _view->update_cells(cells);
    for (const QRect &cells : after)
        _view->update_cells(cells);
}

void BoardTool::paint_overlay(QPainter &painter, int cs) const {
    lw::draw_cells_outline(painter, _selection, cs, true);
    active().paint_overlay(painter, cs);
}

void BoardTool::level_reset() {
    with_overlay([&] {
        active().cancel();
        set_selection(QRect());
    });
}

void BoardTool::select_all() { set_selection(board_rect()); }

void BoardTool::copy() {
    if (_selection.isEmpty())
        return;
    const lw::CellBlock block = lw::copy_block(_document->level(), _selection);
    const QString text = lw::block_text(block, _document->level());
    auto *data = new QMimeData;
    data->setData(CELLS_MIME_TYPE, text.toUtf8());
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

void BoardTool::cut() {
    if (_selection.isEmpty())
        return;
    copy();
    const QRect cells = _selection;
    _document->edit(tr("Cut"), [&](lw::Level &level) { lw::clear_cells(level, cells); });
}

void BoardTool::delete_selection() {
    const QRect cells = _selection;
    if (!cells.isEmpty())
        _document->edit(tr("Delete"), [&](lw::Level &level) { lw::clear_cells(level, cells); });
}

void BoardTool::paste() {
    const ClipboardText read = read_clipboard_text(CELLS_MIME_TYPE, lw::MAX_LEVEL_BYTES);
    if (read.status == ClipboardText::Status::TOO_LARGE) {
        Q_EMIT note(tr("The clipboard holds more than %1, more than a level can hold; nothing "
                       "was pasted.")
                        .arg(QLocale().formattedDataSize(lw::MAX_LEVEL_BYTES)));
        return;
    }
    if (read.status == ClipboardText::Status::NO_ANSWER) {
        Q_EMIT note(tr("The program that holds the clipboard did not answer; nothing was "
                       "pasted."));
        return;
    }
    lw::CellBlock block = lw::block_from_text(read.text);
    if (block.empty()) {
        Q_EMIT note(tr("The clipboard holds no cells to paste."));
        return;
    }
    set_kind(Kind::SELECT);
    const QPoint hover = _view->hover_cell();
    const QPoint at = hover.x() >= 0         ? hover
                      : _selection.isEmpty() ? QPoint()
                                             : _selection.topLeft();
    with_overlay([&] {
        set_selection(QRect());
        select_tool().start_floating(std::move(block), at);
    });
}

bool BoardTool::can_turn(lw::Turn turn) const {
    return !lw::swaps_sides(turn) || !_selection.isEmpty() ||
           board_of_size(_document->height(), _document->width());
}

void BoardTool::turn(lw::Turn turn) {
    if (!can_turn(turn))
        return;
    if (_selection.isEmpty()) {
        const std::optional<lw::GridSize> size =
            lw::swaps_sides(turn) ? board_of_size(_document->height(), _document->width())
                                  : _document->level()._grid_size;
        _document->edit(turn_name(turn), [&](lw::Level &level) {
            const lw::CellBlock board = lw::copy_block(level, board_rect());
            lw::set_grid_size(level, *size);
            lw::paste_block(level, lw::turn_block(board, turn), QPoint());
        });
        return;
    }
    const QRect from = _selection, to = turned_rect(from, turn);
    if (!board_rect().contains(to)) {
        Q_EMIT note(tr("The turned selection would leave the board."));
        return;
    }
    _document->edit(turn_name(turn), [&](lw::Level &level) {
        const lw::CellBlock block = lw::turn_block(lw::copy_block(level, from), turn);
        lw::clear_cells(level, from);
        lw::paste_block(level, block, to.topLeft());
    });
    set_selection(to);
}

QString BoardTool::turn_name(lw::Turn turn) {
    switch (turn) {
    case lw::Turn::MIRROR_HORIZONTALLY: return tr("Mirror Horizontally");
    case lw::Turn::MIRROR_VERTICALLY: return tr("Mirror Vertically");
    case lw::Turn::ROTATE_180: return tr("Rotate 180°");
    case lw::Turn::ROTATE_CLOCKWISE: return tr("Rotate 90° Clockwise");
    case lw::Turn::ROTATE_COUNTER_CLOCKWISE: return tr("Rotate 90° Counter-clockwise");
    }
    return QString();
}

void BoardTool::edit_exit_limit(int x, int y) {
    dialogs::ExitCountDialog dialog(*_document, x, y, _dialog_parent);
    dialogs::prompts().run_dialog(dialog);
    // The board shows again whatever the answer.
    _view->update();
}

void BoardTool::edit_spawner_patterns() { show_spawner_pattern_dialog(*_document, _dialog_parent); }

} // namespace editor
