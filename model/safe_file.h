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

// Who may read a file that write_replacing writes.
enum class Access {
    SHARED,  // an existing file keeps its permissions; a new one gets the user's defaults
    PRIVATE, // the user alone (0600), new or not
};

// Replaces the file at `path` (the target, if it is a link) with exactly `bytes`: a new file in
// the same folder is written, flushed to the disk, read back and compared, then renamed over the
// old one. The new file can be read by the user alone until it holds all of `bytes`; only then
// does it get its final permissions. False with the reason in *error when any step fails; the
// old file is then untouched. Refused without writing anything: a file the user made read-only,
// a folder that takes no new files (the old file could only be overwritten in place), and a
// link that another user planted in a shared sticky folder such as the system's temporary
// folder (followed only where the kernel's protection of such links would follow it). The
// written file is read back once more after the rename.
bool write_replacing(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                     Access access = Access::SHARED);

// Makes the folder at `path` (and the ordinary folders above it) with the folder itself open
// to the user alone from the start (0700; on Windows an access list naming the user alone, which
// what is made inside takes on); an existing one of the user's that is open to others is closed
// to them. False when it cannot be made, is no folder or belongs to another user.
bool make_private_folder(const QString &path);

// Makes an empty file at `path` that the user alone may read (0600; on Windows by its access
// list), and the ordinary folders
// above it, unless something is there already. Tools that keep an existing file's permissions
// when they rewrite it then keep it private. False when nothing is there afterwards.
bool make_private_file(const QString &path);

// Makes a write beyond the process's file-size limit fail with an error instead of killing the
// process. Called once at start-up.
void ignore_file_size_signal();

} // namespace safe_file
