#include "model/folder_entry.h"

#include "model/grid_reader.h"
#include "model/level_file.h"
#include "model/level_size.h"
#include "model/level_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace level_widget {

namespace {

// The first line of a read failure (the path stands before it).
QString reason_of(const QString &error) {
    const qsizetype end = error.indexOf(QLatin1Char('\n'));
    return end < 0 ? error : error.mid(end + 1);
}

// Whether a line of the text sets one of a level's limits or its win condition, as every level
// the editor writes does.
bool has_key_line(const QString &text) {
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        if (key == QLatin1String("winCondition"))
            return true;
        for (const LimitField &field : LIMIT_FIELDS)
            if (key == QLatin1String(field.key))
                return true;
    }
    return false;
}

} // namespace

FileStamp file_stamp(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    FileStamp stamp{info.size(), info.lastModified()};
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        stamp.inode = quint64(st.st_ino);
        stamp.device = quint64(st.st_dev);
    }
#endif
    return stamp;
}

bool listed_file_name(const QString &name) {
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.'));
}

FolderEntry read_folder_entry(const QString &path) {
    FolderEntry entry;
    entry.path = path;
    entry.stamp = file_stamp(path);
    const QString too_large =
        QCoreApplication::translate(
            "FolderEntry", "The file is larger than %1, the largest level file the editor opens.")
            .arg(QLocale().formattedDataSize(MAX_LEVEL_BYTES));
    if (entry.stamp.size > MAX_LEVEL_BYTES) {
        entry.kind = EntryKind::TOO_LARGE;
        entry.reason = too_large;
        return entry;
    }
    QString error;
    const std::optional<QString> text = read_level_file(path, &error);
    if (!text) {
        // It may have grown since it was looked at.
        const FileStamp now = file_stamp(path);
        entry.kind = now.size > MAX_LEVEL_BYTES ? EntryKind::TOO_LARGE : EntryKind::UNREADABLE;
        entry.reason = entry.kind == EntryKind::TOO_LARGE ? too_large : reason_of(error);
        return entry;
    }
    auto level = std::make_shared<Level>();
    ReadReport report;
    _decode_level(*level, *text, &report);
    // Text without any of a level's key lines is no level unless its first row is a board's
    // width of cells and the reader skipped nothing (notes, a read-me). A damaged level keeps
    // its key lines and shows its problems.
    const bool board_like = is_board_width(report.first_row_width) && report.skipped == 0;
    if (!board_like && !has_key_line(*text)) {
        entry.kind = EntryKind::NOT_LEVEL;
        entry.reason = QCoreApplication::translate(
            "FolderEntry", "The reader found no board of a level in this file.");
        return entry;
    }
    if (!level_fits(*level)) {
        entry.kind = EntryKind::TOO_LARGE;
        entry.reason = too_large;
        return entry;
    }
    entry.kind = EntryKind::LEVEL;
    entry.width = get_grid_width(*level);
    entry.height = get_grid_height(*level);
    entry.problems = check_level(*level, report);
    entry.level = std::move(level);
    return entry;
}

} // namespace level_widget
