#include "model/level_size.h"

#include "model/cell_codes.h"
#include "model/level_file.h"
#include "model/level_text.h"

#include <algorithm>

namespace level_widget {

namespace {

// No encoding takes more than four bytes for a UTF-16 unit, a line end included ("\r\n").
constexpr qint64 MAX_BYTES_PER_UNIT = 4;

// Far above the units of the key lines apart from their values: ten limit lines (the longest
// key, "=", an int and the line end: 27), 99 exit-limit lines (17 each) and 99 pattern keys
// (6 each), and the win condition's key: 2561.
constexpr qint64 KEY_LINE_UNITS = 4096;

// The most UTF-16 units a cell takes in the grid rows: a ground mark and the longest code.
qint64 longest_cell() {
    static const qint64 longest = [] {
        qsizetype n = 0;
        for (int t = 0; t <= cell_types::CELL_TYPE_COUNT; ++t)
            n = std::max(n, cell_types::get_cell_encoding(static_cast<CellType>(t)).size());
        return qint64(n) + 1;
    }();
    return longest;
}

// At least as many UTF-16 units as the level text has, counted without writing it.
qint64 units_at_most(const Level &level) {
    qint64 units = KEY_LINE_UNITS + level.win_condition.size() +
                   qint64(get_grid_height(level)) * (get_grid_width(level) * longest_cell() + 1);
    for (const QString &pattern : level.spawn_pattern)
        units += pattern.size();
    return units;
}

qint64 file_size_of(const QString &text) {
    if (const std::optional<QByteArray> bytes = level_file_bytes(QString(), text))
        return bytes->size();
    return text.toUtf8().size();
}

} // namespace

qint64 level_file_size(const Level &level) { return file_size_of(_encode_level(level)); }

bool level_fits(const Level &level) {
    if (units_at_most(level) * MAX_BYTES_PER_UNIT <= MAX_LEVEL_BYTES)
        return true;
    const QString text = _encode_level(level);
    if (text.size() * MAX_BYTES_PER_UNIT <= MAX_LEVEL_BYTES)
        return true;
    // Every unit takes a byte at least.
    if (text.size() > MAX_LEVEL_BYTES)
        return false;
    return file_size_of(text) <= MAX_LEVEL_BYTES;
}

} // namespace level_widget
