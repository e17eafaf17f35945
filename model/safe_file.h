// Reading and writing level-sized files without trusting what sits at the path: reading refuses
// anything but a regular file at once (no blocking on pipes, no endless devices) and never holds
// more than a cap in memory; writing replaces the file as a whole or leaves it as it was.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace safe_file {

// Far above the largest real level (a 28 × 16 board with every key line is a few kilobytes).
constexpr qint64 MAX_FILE_SIZE = 1024 * 1024;

// The bytes of the regular file at `path` (links followed), or nothing with the reason in
// *error: not a regular file, larger than `cap` bytes, or a system error. At most `cap` + 1
// bytes are ever read.
std::optional<QByteArray> read_bounded(const QString &path, QString *error = nullptr,
                                       qint64 cap = MAX_FILE_SIZE);

// Replaces the file at `path` (the target, if it is a link) with exactly `bytes`: a new file in
// the same folder is written, flushed to the disk, read back and compared, then renamed over the
// old one. False with the reason in *error when any step fails; the old file is then untouched.
// A folder that takes no new files is refused, since the old file could only be overwritten in
// place. The written file is read back once more after the rename.
bool write_replacing(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Makes a write beyond the process's file-size limit fail with an error instead of killing the
// process. Called once at start-up.
void ignore_file_size_signal();

} // namespace safe_file
