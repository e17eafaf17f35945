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
                   const std::function<void(int)> &on_width, ReadReport *report)
        : _text(text), _content(content), _overlay(overlay), _on_width(on_width), _report(report),
          _columns(static_cast<int>(content.size())),
          _rows(content.empty() ? 0 : static_cast<int>(content.front().size())) {}

    qsizetype run() {
        while (_pos < _text.size() && !_done) {
            const qsizetype at = _pos;
            _pos = _next(at);
            _step(at);
        }
        return _pos;
    }

private:
    // A character is one code point: a surrogate pair is taken whole.
    qsizetype _next(qsizetype at) const {
        if (_text[at].isHighSurrogate() && at + 1 < _text.size() && _text[at + 1].isLowSurrogate())
            return at + 2;
        return at + 1;
    }

    void _step(qsizetype at) {
        const QChar c = _text[at];
        if (_pending_rock_letters > 0) {
            if (--_pending_rock_letters == 0) {
                _put(_content, CellType::ROCK);
                _advance();
            }
            return;
        }
        const CellType t = CHAR_TO_TYPE(c);
        switch (t) {
        case CellType::INVALID:
            if (c != u'\n' && c != u'\r')
                _note_skipped(at, 1);
            if (_width < 0)
                _fix_width();
            return;
        case CellType::ROCK_ESCAPE_SEQUENCE: _pending_rock_letters = 2; return;
        case CellType::ESCAPE_SEQUENCE: {
            if (_pos >= _text.size()) {
                _note_skipped(at, 1); // a "$" at the very end does nothing
                return;
            }
            const qsizetype escaped = _pos;
            _pos = _next(escaped);
            const CellType kind = ESCAPE_CHAR_TO_TYPE(_text[escaped]);
            if (kind == CellType::INVALID)
                _note_skipped(at, 2);
            _place(kind);
            return;
        }
        case CellType::MUD_ESCAPE_SEQUENCE: _put(_overlay, CellType::MUD); return;
        case CellType::SAND_ESCAPE_SEQUENCE: _put(_overlay, CellType::SAND); return;
        case CellType::GRASS_ESCAPE_SEQUENCE: _put(_overlay, CellType::GRASS); return;
        default: _place(t); return;
        }
    }

    void _place(CellType t) {
        if (cell_types::is_ground_type(t))
            _put(_overlay, t);
        else if (t != CellType::INVALID)
            _put(_content, t);
        _advance();
    }

    void _put(Grid &grid, CellType t) {
        if (_x < _columns && _y < _rows)
            grid[_x][_y] = t;
    }

    void _fix_width() {
        const int width = static_cast<int>(std::min<qsizetype>(_x, INT_MAX));
        _width = _x;
        _row_count = grid_height_of(size_for_width(width));
        if (_report)
            _report->first_row_width = width;
        _x = 0;
        _y = 1;
        if (_on_width)
            _on_width(width);
    }

    void _note_skipped(qsizetype at, int characters) {
        if (!_report)
            return;
        _report->skipped += characters;
        const int line = _line_at(at);
        if (_report->lines.empty() || _report->lines.back() != line)
            _report->lines.push_back(line);
    }

    // The line (from 1) of a position; "\n", "\r\n" and "\r" each end a line. Positions are
    // asked for in increasing order, so the text is walked once.
    int _line_at(qsizetype at) {
        for (; _line_start < at; ++_line_start) {
            const QChar c = _text[_line_start];
            if (c == u'\n' || (c == u'\r' && (_line_start + 1 >= _text.size() ||
                                              _text[_line_start + 1] != u'\n')))
                ++_line;
        }
        return _line;
    }

    void _advance() {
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
    ReadReport *const _report;
    const int _columns, _rows;

    qsizetype _pos = 0;
    qsizetype _x = 0; // a first row without a line end may be as long as the text
    int _y = 0;
    qsizetype _width = -1; // not yet fixed
    int _row_count = 0;
    int _pending_rock_letters = 0;
    bool _done = false;
    qsizetype _line_start = 0; // line_at has counted the line ends before this position
    int _line = 1;
};

} // namespace

qsizetype read_grid_part(QStringView text, Grid &content, Grid &overlay,
                         const std::function<void(int width)> &on_width, ReadReport *report) {
    return GridPartReader(text, content, overlay, on_width, report).run();
}

} // namespace level_widget
