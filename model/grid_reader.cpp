#include "model/grid_reader.h"

#include "model/cell_codes.h"

#include <algorithm>
#include <climits>

namespace level_widget {

using cell_types::CHAR_TO_TYPE;
using cell_types::ESCAPE_CHAR_TO_TYPE;

GridSize size_for_width(int width) {
    if (width == cell_types::MIN_GRID_WIDTH)
        return GridSize::MIN;
    if (width == cell_types::MAX_GRID_WIDTH)
        return GridSize::MAX;
    return GridSize::MID;
}

namespace {

class GridPartReader {
public:
    GridPartReader(QStringView text, Grid &content, Grid &overlay,
                   const std::function<void(int)> &on_width)
        : _text(text), _content(content), _overlay(overlay), _on_width(on_width),
          _columns(static_cast<int>(content.size())),
          _rows(content.empty() ? 0 : static_cast<int>(content.front().size())) {}

    qsizetype run() {
        while (_pos < _text.size() && !_done) {
            const qsizetype at = _pos;
            _pos = next(at);
            step(_text[at]);
        }
        return _pos;
    }

private:
    // A character is one code point: a surrogate pair is taken whole.
    qsizetype next(qsizetype at) const {
        if (_text[at].isHighSurrogate() && at + 1 < _text.size() && _text[at + 1].isLowSurrogate())
            return at + 2;
        return at + 1;
    }

    void step(QChar c) {
        if (_pending_rock_letters > 0) {
            if (--_pending_rock_letters == 0) {
                put(_content, CellType::ROCK);
                advance();
            }
            return;
        }
        const CellType t = CHAR_TO_TYPE(c);
        switch (t) {
        case CellType::INVALID:
            if (_width < 0)
                fix_width();
            return;
        case CellType::ROCK_ESCAPE_SEQUENCE: _pending_rock_letters = 2; return;
        case CellType::ESCAPE_SEQUENCE: {
            if (_pos >= _text.size())
                return; // a "$" at the very end does nothing
            const qsizetype at = _pos;
            _pos = next(at);
            place(ESCAPE_CHAR_TO_TYPE(_text[at]));
            return;
        }
        case CellType::MUD_ESCAPE_SEQUENCE: put(_overlay, CellType::MUD); return;
        case CellType::SAND_ESCAPE_SEQUENCE: put(_overlay, CellType::SAND); return;
        case CellType::GRASS_ESCAPE_SEQUENCE: put(_overlay, CellType::GRASS); return;
        default: place(t); return;
        }
    }

    void place(CellType t) {
        if (cell_types::is_ground_type(t))
            put(_overlay, t);
        else if (t != CellType::INVALID)
            put(_content, t);
        advance();
    }

    void put(Grid &grid, CellType t) {
        if (_x < _columns && _y < _rows)
            grid[_x][_y] = t;
    }

    void fix_width() {
        const int width = static_cast<int>(std::min<qsizetype>(_x, INT_MAX));
        _width = _x;
        _row_count = grid_height_of(size_for_width(width));
        _x = 0;
        _y = 1;
        if (_on_width)
            _on_width(width);
    }

    void advance() {
        ++_x;
        if (_width >= 0 && _x >= _width) {
            _x = 0;
            ++_y;
            if (_y >= _row_count)
                _done = true;
        }
    }

    QStringView _text;
    Grid &_content;
    Grid &_overlay;
    const std::function<void(int)> &_on_width;
    const int _columns, _rows;

    qsizetype _pos = 0;
    qsizetype _x = 0; // a first row without a line end may be as long as the text
    int _y = 0;
    qsizetype _width = -1; // not yet fixed
    int _row_count = 0;
    int _pending_rock_letters = 0;
    bool _done = false;
};

} // namespace

qsizetype read_grid_part(QStringView text, Grid &content, Grid &overlay,
                         const std::function<void(int width)> &on_width) {
    return GridPartReader(text, content, overlay, on_width).run();
}

} // namespace level_widget
