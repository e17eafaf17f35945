#include "model/level_text.h"

#include "model/cell_codes.h"
#include "model/grid_reader.h"
#include "model/int_text.h"
#include "model/level_state.h"
#include "model/rock_mask.h"

#include <QStringView>

#include <algorithm>

namespace level_widget {

using cell_types::CellType;

namespace {

const QLatin1StringView WIN_CONDITION_KEY("winCondition");
const QLatin1StringView SPAWN_PATTERN_KEY("sP");
const QLatin1StringView EXIT_LIMIT_KEY("eL");

// Ordinals beyond the tables have no entry: their lines are neither written nor read.
int table_count(int tally) { return std::clamp(tally, 0, TABLE_SIZE); }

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
    const std::optional<int> n = cell_types::parse_int(number);
    if (!n || *n < 1 || *n > TABLE_SIZE)
        return -1;
    return *n - 1;
}

void read_key_line(Level &level, QStringView line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return;
    const QStringView key = line.left(eq), value = line.mid(eq + 1);
    for (const LimitField &limit : LIMIT_FIELDS)
        if (key == QLatin1StringView(limit.key)) {
            level.*limit.field = int_value(value);
            return;
        }
    if (key.startsWith(SPAWN_PATTERN_KEY)) {
        if (const int i = table_index(key.mid(SPAWN_PATTERN_KEY.size())); i >= 0)
            level.spawn_pattern[i] = value.toString();
    } else if (key.startsWith(EXIT_LIMIT_KEY)) {
        if (const int i = table_index(key.mid(EXIT_LIMIT_KEY.size())); i >= 0)
            level.exit_limit[i] = int_value(value);
    } else if (key == WIN_CONDITION_KEY) {
        level.win_condition = value.toString();
    }
}

void read_key_lines(Level &level, QStringView text) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || is_line_boundary(text[i])) {
            if (i > start)
                read_key_line(level, text.mid(start, i - start));
            start = i + 1;
        }
}

void set_missing_key_defaults(Level &level) {
    level.max_arrows = 10;
    level.max_red = level.max_orange = level.max_yellow = 5;
    level.max_green = level.max_blue = level.max_purple = 5;
    level.max_tunnels = 2;
    level.timed_arrows_max = 0;
    level.timed_arrows_min = 0;
    level.win_condition = QStringLiteral("all");
}

} // namespace

QString _encode_level(const Level &level) {
    const Grid converted = convert_grid_rock(level);
    const int w = get_grid_width(level), h = get_grid_height(level);
    QString out;
    out.reserve(h * (w * 2 + 1) + 512);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            append_cell(out, level.overlay_grid[x][y], converted[x][y]);
        out += u'\n';
    }
    for (const LimitField &limit : LIMIT_FIELDS)
        append_key_line(out, QLatin1StringView(limit.key), QString::number(level.*limit.field));
    const ItemCounts counts = count_items(level);
    const int spawners = table_count(counts.spawners);
    for (int i = 0; i < spawners; ++i)
        append_numbered_line(out, SPAWN_PATTERN_KEY, i + 1, level.spawn_pattern[i]);
    const int exits = table_count(counts.exits);
    for (int i = 0; i < exits; ++i)
        append_numbered_line(out, EXIT_LIMIT_KEY, i + 1, QString::number(level.exit_limit[i]));
    append_key_line(out, WIN_CONDITION_KEY, level.win_condition);
    return out;
}

void _decode_level(Level &level, const QString &data, ReadReport *report) {
    if (report)
        *report = ReadReport();
    Level read;
    read._grid_size = GridSize::MAX;
    create_grid(read);
    read_grid_part(
        data, read.grid, read.overlay_grid,
        [&read](int width) { set_grid_size(read, size_for_width(width)); }, report);
    set_missing_key_defaults(read);
    read_key_lines(read, data);
    update_grid_exit_limits(read);
    level = std::move(read);
}

} // namespace level_widget
