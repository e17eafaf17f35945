/*
 * Passes the view's presses, drags, releases, hovers and keys on to the active editing tool and
 * keeps what the tools share: the document, the brush, the selection and the layers. A press goes
 * through _pressed, which may use it for picking or for a settings dialog; _press_taken then holds
 * its drags and release back from the tool. Steps that may change the tool's overlay run inside
 * with_overlay, which repaints the cells covered before and after. set_kind and set_document stop
 * the tool's work before they swap what it relies on.
 */
#include "app/board_tool.h"

#include "app/cursor_keys.h"
#include "app/paint_tools.h"
#include "app/select_tool.h"
#include "app/settings_commands.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_size.h"
#include "view/brush.h"
#include "view/letter_keys.h"
#include "view/level_view.h"
#include "view/overlay_marks.h"

#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace editor {

using cell_types::CellType;
namespace lw = level_widget;

namespace {

// The outline of a selection is repainted as its four sides, not its inside.
QRegion outline_cells(const QRect &s) {
    if (s.isEmpty())
        return QRegion();
    // For 4 by 3 cells at (2, 1) these are rows 1 and 3 and columns 2 and 5: 10 cells of the 12.
    // The shared corners merge in the region.
    return QRegion(QRect(s.left(), s.top(), s.width(), 1)) +
           QRect(s.left(), s.bottom(), s.width(), 1) + QRect(s.left(), s.top(), 1, s.height()) +
           QRect(s.right(), s.top(), 1, s.height());
}

} // namespace

BoardTool::BoardTool(lw::LevelWidget *view, lw::LevelDocument *document,
                     const dialogs::Prompts &prompts, QWidget *dialog_parent)
    : QObject(view), _view(view), _document(document), _prompts(prompts),
      _dialog_parent(dialog_parent), _brush(new lw::Brush(this)) {
    _brush->setObjectName(QStringLiteral("brush"));
    view->set_brush(_brush);
    view->set_hover_places(true); // Paint comes first
    // The slot must be the Kind's own value: tool() indexes by it without a check, and
    // paint_tool() and select_tool() cast by it. A new Kind needs a tool here and a higher
    // KIND_COUNT.
    _tools[static_cast<int>(Kind::PAINT)] = std::make_unique<PaintTool>(*this);
    _tools[static_cast<int>(Kind::RECTANGLE)] = std::make_unique<RectangleTool>(*this);
    _tools[static_cast<int>(Kind::FILL)] = std::make_unique<FillTool>(*this);
    _tools[static_cast<int>(Kind::SELECT)] = std::make_unique<SelectTool>(*this);
    _tools[static_cast<int>(Kind::PICK)] = std::make_unique<PickTool>(*this);

    // The item is read at each step, so a key pressed during a drag changes the rest of it.
    connect(view, &lw::LevelWidget::cellPressed, this, &BoardTool::_pressed);
    connect(view, &lw::LevelWidget::cellDragged, this, [this](int x, int y) {
        if (!_press_taken)
            with_overlay([&] { active().drag(QPoint(x, y)); });
    });
    connect(view, &lw::LevelWidget::cellReleased, this, [this] {
        _pressing = false;
        // The flag is reset even when the release is held back, so that it does not outlast its
        // press.
        if (!std::exchange(_press_taken, false))
            with_overlay([&] { active().release(); });
    });
    connect(view, &lw::LevelWidget::hoverChanged, this,
            [this](int x, int y) { with_overlay([&] { active().hover(QPoint(x, y)); }); });
    connect(view, &lw::LevelWidget::keyPressed, this, &BoardTool::_key_pressed);
    _cursor_keys = std::make_unique<CursorKeys>(*this, view);
    connect(view, &lw::LevelWidget::keyOffered, this, [this](QKeyEvent *event) {
        if (_cursor_keys->wants(event))
            event->accept();
    });
    _follow_document();
    view->set_overlay_painter([this](QPainter &painter, int cs) { _paint_overlay(painter, cs); });
}

// Defined here because the header only declares Tool and CursorKeys, and the unique_ptrs need the
// full types to delete them.
BoardTool::~BoardTool() = default;

void BoardTool::_follow_document() {
    connect(_document, &lw::LevelDocument::sizeChanged, this, &BoardTool::_level_reset);
    connect(_document, &lw::LevelDocument::historyReset, this, &BoardTool::_level_reset);
    connect(_document, &lw::LevelDocument::aboutToStep, this, &BoardTool::_stop_press);
}

void BoardTool::set_document(lw::LevelDocument *document) {
    if (!document || document == _document)
        return;
    // This runs while _document is still the old one, since the tool and set_selection read the
    // board they worked on.
    with_overlay([&] {
        active().deactivate();
        set_selection(QRect());
    });
    _press_taken = false;
    _cursor_keys->drop_anchor();
    // Cuts just the connections from the old document to this object; it must come before the
    // pointer is replaced.
    disconnect(_document, nullptr, this, nullptr);
    _document = document;
    _follow_document();
}

void BoardTool::set_kind(Kind kind) {
    if (kind == _kind)
        return;
    // _kind changes inside the step, so the overlay before is the old tool's and the one after is
    // the new tool's, and both get repainted.
    with_overlay([&] {
        active().deactivate();
        _kind = kind;
    });
    _cursor_keys->drop_anchor();
    // The tools that place the item show where it would be refused.
    _view->set_hover_places(kind == Kind::PAINT || kind == Kind::RECTANGLE || kind == Kind::FILL);
    // Emitted last, so that a slot finds the new tool and the hover setting in place.
    Q_EMIT kindChanged(kind);
}

Tool &BoardTool::tool(Kind kind) const { return *_tools[static_cast<int>(kind)]; }
PaintTool &BoardTool::paint_tool() const { return static_cast<PaintTool &>(tool(Kind::PAINT)); }
SelectTool &BoardTool::select_tool() const { return static_cast<SelectTool &>(tool(Kind::SELECT)); }

CellType BoardTool::item() const { return _brush->item(); }

bool BoardTool::fits(CellType item, const QPoint &cell) const {
    if (!board_rect().contains(cell))
        return false;
    // On a board 10 wide a big spider at x = 8 passes, as 9 < 10, and at x = 9 it is refused.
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
    // A cell whose content and ground are both unfit for placing leaves the current item as it
    // was.
    if (cell_types::placeable_index(picked) >= 0)
        _brush->set_item(picked);
}

QRect BoardTool::board_rect() const { return lw::board_rect(_document->level()); }

const lw::CellImages &BoardTool::images() const { return _view->images(); }

QPoint BoardTool::hover_cell() const { return _view->pointed_cell(); }

void BoardTool::set_selection(const QRect &cells) {
    // Cells off the board are cut away: on a 10 by 10 board, 4 by 4 cells at (8, 8) become 2 by 2.
    const QRect on_board = cells & board_rect();
    if (on_board == _selection)
        return;
    // Taken before _selection is replaced, as the old outline has to be wiped as well as the new
    // one drawn.
    const QRegion repaint = outline_cells(_selection) + outline_cells(on_board);
    _selection = on_board;
    for (const QRect &r : repaint)
        _view->update_cells(r);
    Q_EMIT selectionChanged();
}

void BoardTool::cancel() {
    _cursor_keys->drop_anchor();
    with_overlay([&] {
        // The tool's cancel tells whether it had something to stop, so the selection goes at a
        // second Escape, not at the same one.
        if (!active().cancel())
            set_selection(QRect());
    });
}

void BoardTool::set_layers(lw::Layers layers) {
    if (layers == _layers)
        return;
    // with_overlay would not do here: the covered cells can stay the same while what is drawn in
    // them changes.
    _layers = layers;
    // A floating block shows what it would leave on the board with the new layers.
    for (const QRect &cells : active().overlay_cells())
        _view->update_cells(cells);
    Q_EMIT layersChanged(layers);
}

void BoardTool::_stop_press() {
    if (!_pressing || _press_taken || !active().busy())
        return;
    with_overlay([&] { active().cancel(); });
    // The button is still down, so the flag holds back further drags until the release resets it.
    _press_taken = true;
}

void BoardTool::_pressed(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const QPoint cell(x, y);
    _pressing = true;
    // Set before the early returns below, which thereby keep the rest of the press from the tool.
    _press_taken = true;
    _press_modifiers = modifiers;
    if (modifiers & Qt::AltModifier) {
        pick(cell);
        return;
    }
    // A right-click on an exit or a spawner opens its settings; on anything else it goes to the
    // tool like any other button.
    if (button == Qt::RightButton && open_cell_settings(cell))
        return;
    _press_taken = false;
    with_overlay([&] { active().press(cell, button); });
}

bool BoardTool::open_cell_settings(const QPoint &cell) {
    if (!board_rect().contains(cell))
        return false;
    const int x = cell.x(), y = cell.y();
    const CellType content = _document->level().grid[x][y];
    if (cell_types::is_exit(content))
        right_click([this, x, y] { _edit_exit_limit(x, y); });
    else if (cell_types::is_spawner(content))
        right_click([this] { _edit_spawner_patterns(); });
    else
        return false;
    // True also when right_click merely cancelled the tool's work, so that _pressed does not pass
    // the press on as well.
    return true;
}

void BoardTool::show_context_menu(const QPoint &cell) {
    if (!_fill_context)
        return;
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    auto *menu = new QMenu(_view);
    menu->setObjectName(QStringLiteral("board_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    _fill_context(*menu);
    const int cs = _view->cell_size();
    // The middle of the cell: with cells of 20 pixels, (3, 2) gives (70, 50).
    menu->popup(_view->mapToGlobal(QPoint(cell.x() * cs + cs / 2, cell.y() * cs + cs / 2)));
}

template <typename Dialog> void BoardTool::right_click(Dialog dialog) {
    // With work under way the click just stops it; the dialog takes another click.
    if (active().busy()) {
        with_overlay([&] { active().cancel(); });
        return;
    }
    dialog();
}

void BoardTool::with_overlay(const std::function<void()> &step) {
    const QRegion before = active().overlay_cells();
    step();
    const QRegion after = active().overlay_cells();
    // Equal regions repaint nothing, so a step that changes the drawing within the same cells has
    // to repaint them itself.
    if (before == after)
        return;
    for (const QRect &cells : before)
        _view->update_cells(cells);
    for (const QRect &cells : after)
        _view->update_cells(cells);
}

void BoardTool::_paint_overlay(QPainter &painter, int cs) const {
    // The selection is drawn first, so the tool's overlay lies on top of it.
    lw::draw_cells_outline(painter, _selection, cs, true);
    active().paint_overlay(painter, cs);
}

void BoardTool::_level_reset() {
    _cursor_keys->drop_anchor();
    // Unlike cancel(), this clears the selection even when the tool had work to stop.
    with_overlay([&] {
        active().cancel();
        set_selection(QRect());
    });
}

void BoardTool::_key_pressed(QKeyEvent *event) {
    // The undo and redo keys reach the view only while there is nothing to undo or redo; they
    // choose no item then.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        QKeySequence(event->keyCombination()) == lw::extra_redo_key())
        return;
    // Alt, Ctrl and Meta make a key a command's (Alt+F opens the File menu), never an item's.
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return;
    // The cursor keys come first, so a key they use does not reach the item choice below.
    if (_cursor_keys->key(event)) {
        event->accept();
        return;
    }
    const int key = event->key();
    if (const CellType item = lw::item_for_key(key); item != CellType::INVALID) {
        _brush->set_item(item);
    } else if (key == Qt::Key_Escape) {
        cancel();
    } else if (key == Qt::Key_Tab || key == Qt::Key_Space) {
        // Tab steps forward through the palette, Space back, round at either end.
        const int index = std::max(0, cell_types::placeable_index(_brush->item()));
        // Going back adds the count less one, which avoids a negative remainder: with 5 items,
        // Space at index 0 gives (0 + 4) % 5 = 4, the last.
        const int step = key == Qt::Key_Tab ? 1 : cell_types::PLACEABLE_COUNT - 1;
        _brush->set_item(cell_types::PLACEABLE_TYPES[(index + step) % cell_types::PLACEABLE_COUNT]);
    } else {
        // An unused key is left unaccepted.
        return;
    }
    event->accept();
}

void BoardTool::_edit_exit_limit(int x, int y) {
    dialogs::ExitCountDialog dialog(*_document, x, y, _dialog_parent);
    _prompts.run_dialog(dialog);
    // The board shows again whatever the answer.
    _view->update();
}

// No cell is passed, unlike for an exit: the dialog gets the document as a whole.
void BoardTool::_edit_spawner_patterns() {
    show_spawner_pattern_dialog(*_document, _prompts, _dialog_parent);
}

} // namespace editor
