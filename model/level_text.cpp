/*
 * Turns levels and copied blocks into level text and reads them back. Both writers gather spawner
 * patterns and exit limits in scan order and hand them to encode, so the n-th sP or eL line
 * belongs to the n-th spawner or exit. A whole level is read in two passes over the same text,
 * first the grid and then the keys, into a fresh level that replaces the caller's at the end. A
 * block's text is split into lines here, and its rows are read one at a time.
 */
#include "model/level_text.h"

#include "model/cell_codes.h"
#include "model/grid_reader.h"
#include "model/int_text.h"
#include "model/level_state.h"
#include "model/rock_mask.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>

namespace level_widget {

using cell_types::CellType;

namespace {

const QLatin1StringView WIN_CONDITION_KEY("winCondition");
const QLatin1StringView SPAWN_PATTERN_KEY("sP");
const QLatin1StringView EXIT_LIMIT_KEY("eL");
// The first line of a block's text: no key of a level, and read by no game as one.
const QLatin1StringView COPIED_CELLS_KEY("copiedCells=");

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

// Ground alone is written with its own cell code; ground under content becomes the overlay
// character followed by the content's code, so one cell can take more than one character.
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

// CR LF counts as two boundaries; the empty stretch between them is skipped by read_key_lines.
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

// A value that does not parse counts as 0, not as the default: "maxRed=x" gives 0, while a text
// without a maxRed line keeps 5.
int int_value(QStringView value) { return cell_types::parse_int(value).value_or(0); }

// The table index named by the number after an sP or eL prefix, or -1 when the line is to be
// ignored: a number that does not parse or lies outside 1 to 99.
int table_index(QStringView number) {
    const std::optional<int> n = cell_types::parse_int(number);
    // "sP3" yields index 2; "sP0" and "sP100" yield -1.
    if (!n || *n < 1 || *n > TABLE_SIZE)
        return -1;
    return *n - 1;
}

// Splits at the first "=", so a pattern or win condition may itself contain one. Keys must match
// exactly, without trimming, and when a key is repeated the last line wins.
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
    // Runs one step past the end so that a last line without a line break is read too; the size
    // test must come before text[i].
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || is_line_boundary(text[i])) {
            if (i > start)
                read_key_line(level, text.mid(start, i - start));
            start = i + 1;
        }
}

// These differ from the initial values in Level (10 arrows instead of 20, 2 tunnels instead of 0):
// they stand for keys that a text leaves out, not for a new level.
void set_missing_key_defaults(Level &level) {
    level.max_arrows = 10;
    level.max_red = level.max_orange = level.max_yellow = 5;
    level.max_green = level.max_blue = level.max_purple = 5;
    level.max_tunnels = 2;
    level.timed_arrows_max = 0;
    level.timed_arrows_min = 0;
    level.win_condition = QStringLiteral("all");
}

// The grid rows of the first w × h cells, then the key lines: the limits, the patterns and
// the exit limits given, the win condition.
QString encode(const Grid &content, const Grid &overlay, int w, int h, const Level &keys,
               const QStringList &patterns, const QList<int> &limits) {
    const Grid converted = convert_rocks(content, w, h);
    QString out;
    // An estimate of two characters per cell, a line end per row and 512 for the key lines: 14 *
    // 51 + 512 = 1226 for a 25 × 14 board. Longer texts just make the string grow.
    out.reserve(h * (w * 2 + 1) + 512);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            append_cell(out, overlay[x][y], converted[x][y]);
        out += u'\n';
    }
    for (const LimitField &limit : LIMIT_FIELDS)
        append_key_line(out, QLatin1StringView(limit.key), QString::number(keys.*limit.field));
    for (int i = 0; i < patterns.size(); ++i)
        append_numbered_line(out, SPAWN_PATTERN_KEY, i + 1, patterns[i]);
    for (int i = 0; i < limits.size(); ++i)
        append_numbered_line(out, EXIT_LIMIT_KEY, i + 1, QString::number(limits[i]));
    append_key_line(out, WIN_CONDITION_KEY, keys.win_condition);
    return out;
}

// Whether a line is one of the key part: a known key or a numbered sP or eL key, then "=".
bool is_key_line(QStringView line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return false;
    const QStringView key = line.left(eq);
    if (key == WIN_CONDITION_KEY)
        return true;
    for (const LimitField &limit : LIMIT_FIELDS)
        if (key == QLatin1StringView(limit.key))
            return true;
    // The size test is needed because all_of accepts an empty range, so "sP=" would otherwise
    // pass. A row that merely contains "=" stays a row unless the part before it is a key.
    for (const QLatin1StringView prefix : {SPAWN_PATTERN_KEY, EXIT_LIMIT_KEY})
        if (key.size() > prefix.size() && key.startsWith(prefix) &&
            std::all_of(key.begin() + prefix.size(), key.end(),
                        [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return true;
    return false;
}

} // namespace

// Patterns and limits come from the tables, not from the per-cell arrays, so update_spawn_patterns
// and update_exit_limits must have run after the last change to those. A board with 120 exits gets
// 99 eL lines.
QString _encode_level(const Level &level) {
    const ItemCounts counts = count_items(level);
    QStringList patterns;
    for (int i = 0; i < table_count(counts.spawners); ++i)
        patterns += level.spawn_pattern[i];
    QList<int> limits;
    for (int i = 0; i < table_count(counts.exits); ++i)
        limits += level.exit_limit[i];
    return encode(level.grid, level.overlay_grid, get_grid_width(level), get_grid_height(level),
                  level, patterns, limits);
}

QString block_text(const CellBlock &block, const Level &level) {
    Grid content = make_grid(block.width, block.height);
    Grid overlay = make_grid(block.width, block.height);
    QStringList patterns;
    QList<int> limits;
    // Rows on the outside, columns inside: block_from_text hands out the numbered lines in the
    // same order. Unlike _encode_level, this does not stop at 99 entries.
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int i = block.index(x, y);
            content[x][y] = block.content[i];
            overlay[x][y] = block.ground[i];
            if (cell_types::is_spawner(block.content[i]))
                patterns += block.spawn_pattern[i];
            else if (cell_types::is_exit(block.content[i]))
                limits += block.exit_limit[i];
        }
    // The size in this line is for people; block_from_text skips the line and measures the rows
    // instead.
    return QString(COPIED_CELLS_KEY) +
           QStringLiteral("%1x%2 (cells copied from a Varnisk level, not a whole level)\n")
               .arg(block.width)
               .arg(block.height) +
           encode(content, overlay, block.width, block.height, level, patterns, limits);
}

bool is_copied_cells(QStringView text) { return text.startsWith(COPIED_CELLS_KEY); }

CellBlock block_from_text(QStringView text) {
    // Splitting at line feeds alone leaves a carriage return at the end of each line of a CR LF
    // text; it is dealt with below, for blank rows and for values.
    QList<QStringView> lines = text.split(u'\n');
    QList<QStringView> rows;
    // Without a key line this stays at the end, so all lines count as rows and the loop over the
    // numbered lines does nothing.
    qsizetype keys_from = lines.size();
    for (qsizetype i = is_copied_cells(text) ? 1 : 0; i < lines.size(); ++i) {
        if (is_key_line(lines[i])) {
            keys_from = i;
            break;
        }
        rows += lines[i];
    }
    // Drops blank lines at the end, such as the empty piece after a final line feed, which would
    // add to the height. Blank lines between rows stay and keep the rows below them in place.
    while (!rows.isEmpty() && (rows.last().isEmpty() || rows.last() == u"\r"))
        rows.removeLast();
    const int h = static_cast<int>(std::min<qsizetype>(rows.size(), cell_types::MAX_GRID_HEIGHT));
    // Each row is read on its own, as the first row of a grid part.
    Grid content = make_grid(cell_types::MAX_GRID_WIDTH, h);
    Grid overlay = make_grid(cell_types::MAX_GRID_WIDTH, h);
    int w = 0;
    for (int y = 0; y < h; ++y) {
        Grid row = make_grid(cell_types::MAX_GRID_WIDTH, 1), row_overlay = row;
        int cells = 0;
        // The callback's width is the row's cell count; cells stays 0 when none is reported.
        read_grid_part(rows[y].toString() + u'\n', row, row_overlay,
                       [&cells](int width) { cells = width; });
        w = std::max(w, std::min(cells, cell_types::MAX_GRID_WIDTH));
        for (int x = 0; x < cell_types::MAX_GRID_WIDTH; ++x) {
            content[x][y] = row[x][0];
            overlay[x][y] = row_overlay[x][0];
        }
    }
    // If no row has a cell, the height is set to 0 as well, so the block is empty in both
    // directions.
    CellBlock block = make_block(w, w > 0 ? h : 0);
    // A null string or an empty optional marks an ordinal without a line, which is how a missing
    // limit is told from a limit of 0.
    std::vector<QString> patterns;
    std::vector<std::optional<int>> limits;
    for (qsizetype i = keys_from; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView key = line.left(eq),
                          value = line.mid(eq + 1).chopped(line.endsWith(u'\r') ? 1 : 0);
        const auto put = [&](auto &list, QLatin1StringView prefix, auto item) {
            const std::optional<int> n = cell_types::parse_int(key.mid(prefix.size()));
            // The bound is the 448 cells of the largest block, not the 99 table entries. It also
            // keeps a huge ordinal from growing the list.
            if (!n || *n < 1 || *n > cell_types::MAX_GRID_WIDTH * cell_types::MAX_GRID_HEIGHT)
                return;
            // Lines may come in any order: if "sP3" comes first, the list grows to three entries
            // and the first two stay null until their own lines turn up.
            if (list.size() < static_cast<size_t>(*n))
                list.resize(static_cast<size_t>(*n));
            list[static_cast<size_t>(*n - 1)] = item;
        };
        if (key.startsWith(SPAWN_PATTERN_KEY))
            put(patterns, SPAWN_PATTERN_KEY, value.toString());
        else if (key.startsWith(EXIT_LIMIT_KEY))
            put(limits, EXIT_LIMIT_KEY, int_value(value));
    }
    size_t spawners = 0, exits = 0;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const int i = block.index(x, y);
            block.content[i] = content[x][y];
            block.ground[i] = overlay[x][y];
            if (cell_types::is_spawner(content[x][y])) {
                if (spawners < patterns.size() && !patterns[spawners].isNull())
                    block.spawn_pattern[i] = patterns[spawners];
                // Counts spawners without a pattern line too; otherwise later ones would take the
                // wrong pattern.
                ++spawners;
            } else if (cell_types::is_exit(content[x][y])) {
                // An exit without a limit line gets the limit of one placed anew.
                block.exit_limit[i] = exits < limits.size()
                                          ? limits[exits].value_or(PLACED_EXIT_LIMIT)
                                          : PLACED_EXIT_LIMIT;
                ++exits;
            }
        }
    return block;
}

void _decode_level(Level &level, const QString &data, ReadReport *report) {
    if (report) {
        *report = ReadReport();
        report->copied_cells = is_copied_cells(data);
    }
    Level read;
    // The width is not known until the grid part is read, so the grids are made at the largest
    // size; the callback then sets the board size that fits.
    read._grid_size = GridSize::MAX;
    create_grid(read);
    read_grid_part(
        data, read.grid, read.overlay_grid,
        [&read](int width) { set_grid_size(read, size_for_width(width)); }, report);
    // Must come after create_grid, which sets the limits of a new level, and before the key lines,
    // which overwrite these defaults.
    set_missing_key_defaults(read);
    read_key_lines(read, data);
    // The tables are spread over the cells last, since this needs the exits and spawners in place,
    // the final board size and the eL and sP lines read.
    update_grid_exit_limits(read);
    update_grid_spawn_patterns(read);
    level = std::move(read);
}

} // namespace level_widget
