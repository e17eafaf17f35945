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

bool is_board_width(int width) {
    return width == cell_types::MIN_GRID_WIDTH || width == cell_types::MID_GRID_WIDTH ||
           width == cell_types::MAX_GRID_WIDTH;
}

namespace {

class GridPartReader {
public:
    // The bounds are taken once, from `content` alone, so `overlay` must be as large and neither
    // grid may shrink before run returns, not even in the width callback.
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
        if (_report)
            _check_rows_complete();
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
            else if (c == u'\n' || c == u'\r')
                _line_ended();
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
        if (_report) {
            _report->first_row_width = width;
            if (!is_board_width(width))
                _fault(RowFault::FIRST_WIDTH, 1);
        }
        _x = 0;
        _y = 1;
        _line_cells = 0;
        if (_on_width)
            _on_width(width);
    }

    void _fault(RowFault fault, int row) {
        if (_report->row_fault != RowFault::NONE)
            return;
        _report->row_fault = fault;
        _report->fault_row = row;
    }

    // A line end after the first row: its line held a whole row (or a blank line, none).
    void _line_ended() {
        if (_report && _line_cells != 0 && _line_cells != _width)
            _fault(RowFault::ROW_WIDTH, _line_row + 1);
        _line_cells = 0;
        _line_row = _y;
    }

    // Once reading has stopped: a last line cut short, a text that ends before the board's
    // rows are complete, or rows of cells after them where the key lines belong.
    void _check_rows_complete() {
        if (_width < 0)
            return; // one line of text, no rows to count
        if (!_done) {
            if (_line_cells != 0 && _line_cells != _width)
                _fault(RowFault::ROW_WIDTH, _line_row + 1);
            _report->rows_read = _y;
            _fault(RowFault::TOO_FEW_ROWS, _y + 1);
            return;
        }
        // The rest of the last row's line, then the first line that is not blank.
        qsizetype at = _pos;
        for (; at < _text.size() && _text[at] != u'\n' && _text[at] != u'\r'; ++at)
            if (CHAR_TO_TYPE(_text[at]) != CellType::INVALID) {
                _fault(RowFault::ROW_WIDTH, _line_row + 1);
                return;
            }
        while (at < _text.size() && (_text[at] == u'\n' || _text[at] == u'\r'))
            ++at;
        if (at >= _text.size())
            return;
        qsizetype end = at;
        while (end < _text.size() && _text[end] != u'\n' && _text[end] != u'\r')
            ++end;
        if (!_looks_like_key_line(_text.mid(at, end - at)))
            _fault(RowFault::TOO_MANY_ROWS, _row_count + 1);
    }

    // A name of letters and digits, then "=": the key part of a level text.
    static bool _looks_like_key_line(QStringView line) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            return false;
        for (const QChar c : line.left(eq))
            if (!(c.isLetterOrNumber() && c.unicode() < 128))
                return false;
        return true;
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
        ++_line_cells;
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
    qsizetype _line_cells = 0; // cells on the present text line after the first row
    int _line_row = 1;         // the row (from 0) in which the present text line began
    qsizetype _line_start = 0; // line_at has counted the line ends before this position
    int _line = 1;
};

} // namespace

qsizetype read_grid_part(QStringView text, Grid &content, Grid &overlay,
                         const std::function<void(int width)> &on_width, ReadReport *report) {
    return GridPartReader(text, content, overlay, on_width, report).run();
}

} // namespace level_widget
