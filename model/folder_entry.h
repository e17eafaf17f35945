// One file of a folder of levels, as the folder panel lists it: what kind of file it is, its
// board size and its problems, read once and kept for as long as its size and modification time
// stay the same.
#pragma once

#include "model/level_checks.h"
#include "model/level_state.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace level_widget {

// What a file of the folder turned out to be.
enum class EntryKind {
    LEVEL,      // read as a level (it may still have errors)
    NOT_LEVEL,  // text, but the reader found no board in it
    TOO_LARGE,  // larger than the largest level file the editor opens
    UNREADABLE, // no regular file, not text in the system's encoding, or a system error
};

// What the file looked like on disk when it was read: a file whose stamp is unchanged is not
// read again.
// A renamed file keeps its stamp: the identity is the file's own (its inode and device where the
// system has them), not its name's.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    quint64 inode = 0, device = 0;

    bool operator==(const FileStamp &o) const {
        return size == o.size && modified == o.modified && inode == o.inode && device == o.device;
    }
    bool operator!=(const FileStamp &o) const { return !(*this == o); }
};

// The file's stamp now; a size of -1 when nothing is there.
FileStamp file_stamp(const QString &path);

struct FolderEntry {
    QString path;
    FileStamp stamp;
    EntryKind kind = EntryKind::UNREADABLE;
    // Why it is no level (empty for a level).
    QString reason;
    // For a level: its board size in cells and its problems, errors first.
    int width = 0, height = 0;
    std::vector<Problem> problems;
    // For a level: the level as read, kept only until its picture is made.
    std::shared_ptr<const Level> level;

    int errors() const { return count_errors(problems); }
    int warnings() const { return count_warnings(problems); }
};

// Reads the file at `path` as the folder panel shows it: its stamp first (a file over the size
// bound is not read at all), then its text, its level and the level checks. Touches nothing but
// the file, so it may run on any thread.
FolderEntry read_folder_entry(const QString &path);

// Whether a file name is one the folder panel lists: a regular file's name not starting with a
// dot (hidden files, editors' backups and lock files stay out).
bool listed_file_name(const QString &name);

} // namespace level_widget
