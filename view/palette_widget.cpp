#include "view/palette_widget.h"

#include "view/accessible_factory.h"
#include "view/crisp_lines.h"
#include "view/letter_keys.h"
#include "view/palette_geometry.h"
#include "view/palette_painting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>

#include <algorithm>

namespace level_widget {

using namespace cell_types;

namespace {

// The room that the view kept below the board for the palette, in cells, the empty row
// included: where the entries fit into it, the palette takes exactly this.
int rows_below_board(int h) { return h <= 9 ? 7 : (h <= 14 ? 6 : 5); }

} // namespace

PaletteWidget::PaletteWidget(LevelWidget *board, Brush *brush, QWidget *parent)
    : QWidget(parent), _board(board), _brush(brush) {
    // Its height follows its width: a layout gives it the rows that its width wraps into.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(brush, &Brush::itemChanged, this, [this] { update(); });
    // The keyboard comes here by F6 only: a click on an entry leaves it on the board.
    setFocusPolicy(Qt::NoFocus);
    // Screen readers see the palette as a list of items (view/palette_accessible.h).
    install_accessible_factory();
    update_size();
}

int PaletteWidget::_board_height() const { return _board->_grid_h() * _board->cell_size() + 1; }

int PaletteWidget::columns_for(int width, int cs) const {
    return std::clamp(width / cs, 1, _board->_grid_w());
}

int PaletteWidget::height_for(int width, int cs) const {
    const int columns = columns_for(width, cs);
    const int rows = (PLACEABLE_COUNT + columns - 1) / columns;
    // The current entry's frame reaches two pixels below its square; the board's last grid
    // line takes the first pixel row of the empty row.
    const int needed = cs + rows * (cs + 1) + 2;
    return std::max(needed, rows_below_board(_board->_grid_h()) * cs) - 1;
}

QSize PaletteWidget::sizeHint() const {
    const int width = _board->_grid_w() * _board->cell_size();
    return QSize(width, height_for(width));
}

QSize PaletteWidget::minimumSizeHint() const {
    return QSize(_board->cell_size(), height_for(sizeHint().width()));
}

bool PaletteWidget::hasHeightForWidth() const { return true; }

int PaletteWidget::heightForWidth(int width) const { return height_for(width); }

void PaletteWidget::update_size() {
    updateGeometry();
    update();
}

void PaletteWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(painter);
}

void PaletteWidget::paint(QPainter &painter) {
    painter.save();
    painter.translate(0, -_board_height());
    const int cs = _board->cell_size();
    paint_palette(painter, cs, columns_for(width()), _board->_grid_h(), _brush->item(),
                  _board->images(), _colour_letters ? &_marks : nullptr);
    if (hasFocus()) {
        // The focus frame: a dark and a light line just inside the entry's square, apart from
        // the current entry's red frame around it.
        const PaletteGeometry geometry(cs, columns_for(width()), _board->_grid_h());
        const QRect entry = geometry.entry_rect(_focused);
        CrispLines lines(painter);
        lines.outline(entry.x() + 2, entry.y() + 2, entry.width() - 5, QColor(0, 0, 0), 2);
        lines.outline(entry.x() + 4, entry.y() + 4, entry.width() - 9, QColor(255, 255, 255));
    }
    painter.restore();
}

CellType PaletteWidget::focused_item() const { return PLACEABLE_TYPES[_focused]; }

void PaletteWidget::focusInEvent(QFocusEvent *event) {
    _focused = std::max(0, placeable_index(_brush->item()));
    update();
    QWidget::focusInEvent(event);
    Q_EMIT focusedItemChanged();
}

void PaletteWidget::focusOutEvent(QFocusEvent *event) {
    update();
    QWidget::focusOutEvent(event);
}

void PaletteWidget::keyPressEvent(QKeyEvent *event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const int columns = columns_for(width());
    int to = _focused;
    switch (held ? 0 : event->key()) {
    case Qt::Key_Left: to -= 1; break;
    case Qt::Key_Right: to += 1; break;
    case Qt::Key_Up: to -= columns; break;
    case Qt::Key_Down: to += columns; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = PLACEABLE_COUNT - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: _brush->set_item(focused_item()); return;
    default:
        if (const CellType item = held ? CellType::INVALID : item_for_key(event->key());
            item != CellType::INVALID) {
            _brush->set_item(item);
            _focused = placeable_index(item);
            update();
            Q_EMIT focusedItemChanged();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    if (to >= 0 && to < PLACEABLE_COUNT && to != _focused) {
        _focused = to;
        update();
        Q_EMIT focusedItemChanged();
    }
}

void PaletteWidget::set_colour_letters(bool on) {
    if (on == _colour_letters)
        return;
    _colour_letters = on;
    update();
}

QRect PaletteWidget::entry_rect(int index) const {
    const PaletteGeometry geometry(_board->cell_size(), columns_for(width()), _board->_grid_h());
    return geometry.entry_rect(index).translated(0, -_board_height());
}

CellType PaletteWidget::item_at(const QPoint &pos) const {
    const PaletteGeometry geometry(_board->cell_size(), columns_for(width()), _board->_grid_h());
    const int index = geometry.entry_at(pos + QPoint(0, _board_height()));
    return index >= 0 ? PLACEABLE_TYPES[index] : CellType::INVALID;
}

void PaletteWidget::mousePressEvent(QMouseEvent *event) {
    const QPoint pos(qFloor(event->position().x()), qFloor(event->position().y()));
    const CellType item = item_at(pos);
    if (item != CellType::INVALID)
        _brush->set_item(item);
}

// Entries tell their names, and their letter keys, in a tool tip.
bool PaletteWidget::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const CellType item = item_at(help->pos());
        if (item == CellType::INVALID) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), palette_tool_tip(item), this);
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace level_widget
