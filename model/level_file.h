// Level files on disk: read whole with every kind of line end arriving as "\n", written whole
// with the platform's line ends. Reading takes regular files of at most a level's size only;
// writing replaces the file as a whole or leaves it as it was (model/safe_file.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace level_widget {

// The file's text, or nothing with a description of the failure in *error. The bytes as read go
// to *bytes_read.
std::optional<QString> read_level_file(const QString &path, QString *error = nullptr,
                                       QByteArray *bytes_read = nullptr);

// The bytes a level file of the text holds: the platform's line ends in the system's encoding;
// nothing, with the failure in *error (which names `path`), when the encoding cannot hold it.
std::optional<QByteArray> level_file_bytes(const QString &path, const QString &text,
                                           QString *error = nullptr);

// Writes the text; false with a description of the failure in *error. The bytes as written go
// to *bytes_written.
bool write_level_file(const QString &path, const QString &text, QString *error = nullptr,
                      QByteArray *bytes_written = nullptr);

} // namespace level_widget
