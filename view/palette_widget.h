// The palette below the board as a widget of its own, so that it stays in view while the board
// scrolls. It frames the brush's item and chooses items on it. Its top is the empty
// row between board and palette (but for the board's last grid line, which is the view's); the
// entries lie where they would lie below the board. Where
// it is narrower than the board it wraps its entries into more, shorter rows. With the keyboard
// in it, a focus frame marks one entry: the arrow keys move it, Enter or Space chooses it, the
// letter keys choose their items as on the board.
#pragma once

#include "model/cell_types.h"
#include "view/brush.h"
#include "view/colour_marks.h"
#include "view/level_view.h"

#include <QWidget>

class QPainter;

namespace level_widget {

class PaletteWidget : public QWidget {
    Q_OBJECT

public:
    // Laid out after the board view, choosing on `brush`.
    PaletteWidget(LevelWidget *board, Brush *brush, QWidget *parent = nullptr);

    // Entries per row at a width: the board's width in cells where it fits, else fewer.
    int columns_for(int width) const { return columns_for(width, _board->cell_size()); }
    int columns_for(int width, int cell_size) const;
    // The height that shows every entry at a width, with the empty row above them.
    int height_for(int width) const { return height_for(width, _board->cell_size()); }
    int height_for(int width, int cell_size) const;
    // The palette item under a position in this widget, or INVALID.
    cell_types::CellType item_at(const QPoint &pos) const;
    // Where the palette entry with this index (in PLACEABLE_TYPES) lies in this widget.
    QRect entry_rect(int index) const;
    // The brush whose item the palette frames and chooses.
    Brush *brush() const { return _brush; }
    // Takes the board's cell size and width anew (the layout then gives it its height).
    void update_size();
    // Draws the palette as a paint event does, in this widget's pixels; the empty row above
    // the entries is left unpainted.
    void paint(QPainter &painter);
    // The entry that the focus frame marks while the palette has the keyboard.
    cell_types::CellType focused_item() const;

Q_SIGNALS:
    // The focus frame moved to another entry, or came with the keyboard.
    void focusedItemChanged();

public:
    // Whether each coloured entry carries the letter of its colour (off at first).
    void set_colour_letters(bool on);
    bool colour_letters() const { return _colour_letters; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The board rows above, in pixels: the palette is drawn as if below them.
    int _board_height() const;

    LevelWidget *_board;
    Brush *_brush;
    int _focused = 0; // index into PLACEABLE_TYPES
    ColourMarks _marks;
    bool _colour_letters = false;
};

} // namespace level_widget
