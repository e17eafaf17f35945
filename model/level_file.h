// Level files on disk: read whole with every kind of line end arriving as "\n", written whole
// with the platform's line ends, through a temporary file so a failed write keeps the old one.
#pragma once

#include <QString>

#include <optional>

namespace level_widget {

// The file's text, or nothing with a description of the failure in *error.
std::optional<QString> read_level_file(const QString &path, QString *error = nullptr);

// Writes the text; false with a description of the failure in *error.
bool write_level_file(const QString &path, const QString &text, QString *error = nullptr);

} // namespace level_widget
