// Reading integers from text, one way for level text, settings and dialog fields.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace cell_types {

// An optional sign and decimal digits with white space allowed around them. Single underscores
// may stand between digits and any Unicode decimal digit counts. Anything else, and any value
// outside the range of int, gives nothing.
std::optional<int> parse_int(QStringView text);

// Integer division rounding toward minus infinity (pixels left of the view, lines drawn
// toward the top or the left).
constexpr int floor_div(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace cell_types
