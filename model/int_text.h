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

}  // namespace cell_types
