/*
 * Carries out the clipboard, delete and turn commands by reading the host's selection and changing
 * the level inside document edits. Cells travel through the clipboard as level text, under a
 * private type and as plain text. Pasting changes no cell: it hands the parsed block to the Select
 * tool, where a later click puts it down. Turning picks its target in a fixed order: lifted cells
 * first, then the selection, then the whole board.
 */
#include "app/selection_commands.h"

#include "app/board_tool.h"
#include "app/clipboard_text.h"
#include "app/select_tool.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "model/level_size.h"
#include "model/level_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <optional>
#include <utility>

namespace editor {

namespace lw = level_widget;

const QString SelectionCommands::CELLS_MIME_TYPE = QStringLiteral("application/x-varnisk-cells");

namespace {

// The board size that is `width` × `height` cells, if any.
std::optional<lw::GridSize> board_of_size(int width, int height) {
    // A quarter turn asks with the sides swapped: a 30 × 20 board would need a size of 20 columns
    // and 30 rows among these.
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
    // Four columns by one row at (2, 3) give dx = 1 and become one column by four rows at (3, 2).
    // Turning that again gives dx = -3 / 2 = -1, truncated towards zero, and so lands back at (2,
    // 3).
    return QRect(cells.x() + dx, cells.y() - dx, cells.height(), cells.width());
}

} // namespace

SelectionCommands::SelectionCommands(BoardTool &tools) : QObject(&tools), _tools(tools) {}

void SelectionCommands::select_all() { _tools.set_selection(_tools.board_rect()); }

void SelectionCommands::copy() {
    if (_tools.selection().isEmpty())
        return;
    const lw::CellBlock block =
        lw::copy_block(_tools.document().level(), _tools.selection(), _tools.layers());
    const QString text = lw::block_text(block, _tools.document().level());
    // The clipboard takes ownership of this object in setMimeData, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(CELLS_MIME_TYPE, text.toUtf8());
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

void SelectionCommands::cut() {
    if (_tools.selection().isEmpty())
        return;
    // Copies before clearing, with the same layers, so that the clipboard gets what the edit takes
    // away.
    copy();
    const QRect cells = _tools.selection();
    const lw::Layers layers = _tools.layers();
    _tools.document().edit(tr("Cut"),
                           [&](lw::Level &level) { lw::clear_cells(level, cells, layers); });
}

void SelectionCommands::delete_selection() {
    const QRect cells = _tools.selection();
    const lw::Layers layers = _tools.layers();
    if (!cells.isEmpty())
        _tools.document().edit(tr("Delete"),
                               [&](lw::Level &level) { lw::clear_cells(level, cells, layers); });
}

void SelectionCommands::paste() {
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
    _tools.set_kind(BoardTool::Kind::SELECT);
    const QPoint hover = _tools.hover_cell();
    // Worked out before the selection is cleared below, as its top left is the first fallback. A
    // negative hover x means that the pointer is off the board; QPoint() is cell (0, 0).
    const QPoint at = hover.x() >= 0                 ? hover
                      : _tools.selection().isEmpty() ? QPoint()
                                                     : _tools.selection().topLeft();
    _tools.with_overlay([&] {
        _tools.set_selection(QRect());
        _tools.select_tool().start_floating(std::move(block), at);
    });
}

bool SelectionCommands::can_turn(lw::Turn turn) const { return why_not_turn(turn).isEmpty(); }

QString SelectionCommands::why_not_turn(lw::Turn turn) const {
    // Only a quarter turn of the whole board can be ruled out here; a selection that would stick
    // out is refused later, in turn().
    if (!lw::swaps_sides(turn) || _tools.select_tool().holds_block() ||
        !_tools.selection().isEmpty())
        return QString();
    const int w = _tools.document().width(), h = _tools.document().height();
    if (board_of_size(h, w))
        return QString();
    return tr("The whole board cannot turn by 90°: there is no %1 × %2 board. Select the cells "
              "to turn.")
        .arg(h)
        .arg(w);
}

void SelectionCommands::turn(lw::Turn turn) {
    if (!can_turn(turn))
        return;
    // Cells lifted off the board turn where they float; the board stays as it is.
    if (_tools.select_tool().holds_block()) {
        _tools.with_overlay([&] { _tools.select_tool().turn(turn); });
        return;
    }
    if (_tools.selection().isEmpty()) {
        // Holds a value when dereferenced below: can_turn() has already checked the swapped size,
        // and the other turns keep the level's own.
        const std::optional<lw::GridSize> size =
            lw::swaps_sides(turn)
                ? board_of_size(_tools.document().height(), _tools.document().width())
                : _tools.document().level()._grid_size;
        _tools.document().edit(turn_name(turn), [&](lw::Level &level) {
            // The whole board is copied before the size changes, then pasted into the resized
            // level from cell (0, 0).
            const lw::CellBlock board = lw::copy_block(level, _tools.board_rect());
            lw::set_grid_size(level, *size);
            lw::paste_block(level, lw::turn_block(board, turn), QPoint());
        });
        return;
    }
    const QRect from = _tools.selection(), to = turned_rect(from, turn);
    if (!_tools.board_rect().contains(to)) {
        Q_EMIT note(tr("The turned selection would leave the board."));
        return;
    }
    _tools.document().edit(turn_name(turn), [&](lw::Level &level) {
        // Copy, clear, paste: the old and new rectangles share cells around the centre, so
        // clearing last would erase turned ones.
        const lw::CellBlock block = lw::turn_block(lw::copy_block(level, from), turn);
        lw::clear_cells(level, from);
        lw::paste_block(level, block, to.topLeft());
    });
    // The selection follows the cells, so that a further turn acts on them.
    _tools.set_selection(to);
}

QString SelectionCommands::turn_name(lw::Turn turn) {
    switch (turn) {
    case lw::Turn::MIRROR_HORIZONTALLY: return tr("Mirror Horizontally");
    case lw::Turn::MIRROR_VERTICALLY: return tr("Mirror Vertically");
    case lw::Turn::ROTATE_180: return tr("Rotate 180°");
    case lw::Turn::ROTATE_CLOCKWISE: return tr("Rotate 90° Clockwise");
    case lw::Turn::ROTATE_COUNTER_CLOCKWISE: return tr("Rotate 90° Counter-clockwise");
    }
    return QString();
}

} // namespace editor
