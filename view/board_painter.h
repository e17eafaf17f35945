// The board as every picture of it shows it: its colour, the grid lines, the ground, the items
// and their number labels (spawner numbers, exit limits). It paints from the grids alone, with
// no widget, for the editor's view, the previews, the pictures of levels and varnisk-level.
#pragma once

#include "model/level_state.h"
#include "view/cell_tiles.h"
#include "view/colour_marks.h"
#include "view/label_cache.h"

#include <QRect>

#include <array>
#include <functional>
#include <vector>

class QPainter;
class QRegion;

namespace level_widget {

class CellImages;

// What one cell shows: its two layers and its label (a spawner's number or an exit's limit).
struct CellLook {
    CellType content = CellType::EMPTY;
    CellType ground = CellType::EMPTY;
    bool labelled = false;
    int label = 0;
    bool operator==(const CellLook &o) const {
        return content == o.content && ground == o.ground && labelled == o.labelled &&
               (!labelled || label == o.label);
    }
};

// A board of w × h cells as it is to be painted: the looks of the cells that its grids hold
// (draw_w × draw_h of them in scan order; grids may be larger or, for a preview, other than the
// board). Without grids nothing at all is painted.
struct BoardCells {
    int w = 0, h = 0;
    int draw_w = 0, draw_h = 0;
    bool has_grids = false;
    std::vector<CellLook> looks;

    const CellLook &at(int x, int y) const { return looks[static_cast<size_t>(y) * draw_w + x]; }
};

// The looks of a board, numbering spawners and exits in scan order. An exit shows its limit
// from `exit_limits`, or without them (a preview has none) its place in scan order; exits past
// the table's end show no label, and neither do kinds without an image.
// Null grids: none.
BoardCells board_cells(const Grid *grid, const Grid *overlay, int w, int h,
                       const std::array<int, TABLE_SIZE> *exit_limits, const CellImages &images);

// The same for a level: its whole board with its own exit limits (no grids while the level has
// none).
BoardCells board_cells(const Level &level, const CellImages &images);

class BoardPainter {
public:
    // The rectangle, in view pixels at cell size `cs`, that cell (x, y)'s drawing can touch (a
    // label reaching into the next cell, a big spider's 2 × 2 cells).
    QRect extent(int x, int y, const CellLook &look, int cs);

    // Paints the board at cell size `cs` in view pixels (the painter's device gives the device
    // pixel ratio, and the double-density images are used at 2 and above). Without a region
    // everything is drawn; with one, whatever may reach into it (the caller clips). The red
    // cross-hairs through the board's centre, when asked for, lie under the cells.
    // The cells' images come from `images`.
    void paint(QPainter &painter, const BoardCells &cells, int cs, const CellImages &images,
               bool cross_hairs = false, const QRegion *region = nullptr);

    // Whether each coloured item gets the letter of its colour in a corner (off at first).
    void set_colour_letters(bool on) { _colour_letters = on; }
    bool colour_letters() const { return _colour_letters; }

private:
    // What a cell needs beneath its item: the bare board (fill and grid lines) from the shared
    // pass, nothing (an opaque ground covers it), or its kept picture, which has it.
    enum CellKind : quint8 { BARE, COVERED, TILE };
    // The kinds of the cells among `cells_wanted` (x, y in cells); the others are left bare.
    void _classify(const BoardCells &cells, int cs, qreal ratio, const CellImages &images,
                   bool cross_hairs, const QRect &cells_wanted);
    // The board colour and grid lines under the bare cells among `cells_wanted` (x, y in
    // cells), the board's right and bottom edges and the cross-hairs.
    void _paint_bare_board(QPainter &painter, int w, int h, int cs, bool cross_hairs,
                           const QRect &cells_wanted);
    // The board colour and every grid line that may reach into what is wanted.
    void _paint_whole_bare_board(QPainter &painter, int w, int h, int cs, bool cross_hairs,
                                 const std::function<bool(const QRect &)> &wanted);

    LabelCache _labels;
    CellTiles _tiles;
    ColourMarks _marks;
    bool _colour_letters = false;
    std::vector<quint8> _kinds; // by cell, w × h in scan order
    std::vector<bool> _reached; // by looked-up cell, draw_w × draw_h
};

} // namespace level_widget
