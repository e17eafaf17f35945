/*
 * Converts the level held in lw::state to text and back; no level is passed in, so both directions
 * work on that shared state. The text is the grid, one line per row, followed by key=value lines
 * for limits, spawn patterns, exit limits and the win condition. Decoding reads the grid first,
 * then sets defaults, lets the key lines override them and updates the exit limits last. Unknown
 * keys and lines without an equals sign are ignored.
 */
#include "app/level_text.h"

#include "model/cell_codes.h"
#include "model/grid_reader.h"
#include "model/int_text.h"
#include "model/level_state.h"
#include "model/rock_mask.h"

#include <QStringView>

#include <algorithm>

namespace editor {

namespace lw = level_widget;
using cell_types::CellType;

namespace {

const QLatin1StringView WIN_CONDITION_KEY("winCondition");
const QLatin1StringView SPAWN_PATTERN_KEY("sP");
const QLatin1StringView EXIT_LIMIT_KEY("eL");

// Ordinals beyond the tables have no entry: their lines are neither written nor read.
int table_count(int tally) { return std::clamp(tally, 0, lw::TABLE_SIZE); }

void append_key_line(QString &out, QLatin1StringView key, const QString &value) {
    out += key;
    out += u'=';
    out += value;
    out += u'\n';
}

// A key made of a prefix and an ordinal counted from 1, as "sP3".
void append_numbered_line(QString &out, QLatin1StringView prefix, int ordinal,
                          const QString &value) {
    out += prefix;
    out += QString::number(ordinal);
    out += u'=';
    out += value;
    out += u'\n';
}

// With no overlay the content's code stands alone, even for an empty cell; with no content the
// overlay's does. When both are there, the overlay character comes before the content's code.
void append_cell(QString &out, CellType overlay, CellType content) {
    if (overlay == CellType::EMPTY) {
        out += cell_types::get_cell_encoding(content);
    } else if (content == CellType::EMPTY) {
        out += cell_types::get_cell_encoding(overlay);
    } else {
        out += cell_types::get_overlay_char(overlay);
        out += cell_types::get_cell_encoding(content);
    }
}

bool is_line_boundary(QChar c) {
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0B: // vertical tab
    case 0x0C: // form feed
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85: // next line
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

int int_value(QStringView value) { return cell_types::parse_int(value).value_or(0); }

// The table index named by the number after an sP or eL prefix, or -1 when the line is to be
// ignored: a number that does not parse or lies outside 1 to 99.
int table_index(QStringView number) {
    // "sP3" arrives here as "3" and gives index 2, the reverse of the i + 1 used when writing;
    // "sP0" and "sPx" give -1.
    const std::optional<int> n = cell_types::parse_int(number);
    if (!n || *n < 1 || *n > lw::TABLE_SIZE)
        return -1;
    return *n - 1;
}

void read_key_line(QStringView line) {
    // The first equals sign splits the line, so a value may itself contain one.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return;
    const QStringView key = line.left(eq), value = line.mid(eq + 1);
    // Limit keys are compared whole and before the prefixes below, so an exact match wins over a
    // prefix.
    for (const lw::LimitField &limit : lw::LIMIT_FIELDS)
        if (key == QLatin1StringView(limit.key)) {
            lw::state.*limit.field = int_value(value);
            return;
        }
    if (key.startsWith(SPAWN_PATTERN_KEY)) {
        if (const int i = table_index(key.mid(SPAWN_PATTERN_KEY.size())); i >= 0)
            lw::state.spawn_pattern[i] = value.toString();
    } else if (key.startsWith(EXIT_LIMIT_KEY)) {
        if (const int i = table_index(key.mid(EXIT_LIMIT_KEY.size())); i >= 0)
            lw::state.exit_limit[i] = int_value(value);
    } else if (key == WIN_CONDITION_KEY) {
        lw::state.win_condition = value.toString();
    }
}

void read_key_lines(QStringView text) {
    qsizetype start = 0;
    // Going one step past the last character reads a final line that has no line break. In "\r\n"
    // the second character ends an empty line, which is skipped.
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || is_line_boundary(text[i])) {
            if (i > start)
                read_key_line(text.mid(start, i - start));
            start = i + 1;
        }
}

void set_missing_key_defaults() {
    lw::state.max_arrows = 10;
    lw::state.max_red = lw::state.max_orange = lw::state.max_yellow = 5;
    lw::state.max_green = lw::state.max_blue = lw::state.max_purple = 5;
    lw::state.max_tunnels = 2;
    lw::state.timed_arrows_max = 0;
    lw::state.timed_arrows_min = 0;
    lw::state.win_condition = QStringLiteral("all");
}

} // namespace

QString _encode_level() {
    const lw::Grid converted = lw::convert_grid_rock();
    const int w = lw::get_grid_width(), h = lw::get_grid_height();
    QString out;
    // Room for two characters a cell, a line break per row and 512 more for the key lines. It
    // saves reallocations and sets no limit.
    out.reserve(h * (w * 2 + 1) + 512);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            append_cell(out, lw::state.overlay_grid[x][y], converted[x][y]);
        out += u'\n';
    }
    for (const lw::LimitField &limit : lw::LIMIT_FIELDS)
        append_key_line(out, QLatin1StringView(limit.key), QString::number(lw::state.*limit.field));
    const int spawners = table_count(lw::get_spawner_count());
    for (int i = 0; i < spawners; ++i)
        append_numbered_line(out, SPAWN_PATTERN_KEY, i + 1, lw::state.spawn_pattern[i]);
    const int exits = table_count(lw::get_exit_count());
    for (int i = 0; i < exits; ++i)
        append_numbered_line(out, EXIT_LIMIT_KEY, i + 1, QString::number(lw::state.exit_limit[i]));
    append_key_line(out, WIN_CONDITION_KEY, lw::state.win_condition);
    return out;
}

void _decode_level(const QString &data) {
    // The grid takes its largest size first, since the width is not known until the text is read;
    // the callback then sets the size that goes with that width.
    lw::resize_grid(lw::GridSize::MAX);
    lw::create_grid();
    lw::read_grid_part(data, lw::state.grid, lw::state.overlay_grid,
                       [](int width) { lw::set_grid_size(lw::size_for_width(width)); });
    // Must come before the key lines are read, or the defaults would overwrite the values from the
    // text.
    set_missing_key_defaults();
    read_key_lines(data);
    lw::update_grid_exit_limits();
}

} // namespace editor
