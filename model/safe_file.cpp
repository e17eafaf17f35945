#include "model/safe_file.h"

#include "model/owner_only.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <climits>
#include <csignal>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace safe_file {

namespace {

QString describe(const QString &path, const QString &reason) {
    return QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason);
}

bool fail(QString *error, const QString &path, const QString &reason) {
    if (error)
        *error = describe(path, reason);
    return false;
}

QString folder_reason() {
    return QCoreApplication::translate("safe_file", "This is a folder, not a level file.");
}

QString not_regular_reason() {
    return QCoreApplication::translate(
        "safe_file",
        "This is not a regular file but a device, a pipe or a socket, so it holds no level.");
}

// Exact byte counts: rounded to a unit, a file one byte over the cap would read as the cap.
QString too_large_reason(qint64 size, qint64 cap) {
    return QCoreApplication::translate("safe_file",
                                       "The file is larger than a level can be (%L1 bytes; a "
                                       "level file holds at most %L2 bytes).")
        .arg(size)
        .arg(cap);
}

QString read_only_reason() {
    return QCoreApplication::translate(
        "safe_file", "The file is read-only, so it was not replaced and stays as it was. Save "
                     "the level under another name, or make the file writable first.");
}

QString mismatch_reason() {
    return QCoreApplication::translate(
        "safe_file", "The file read back after writing differs from what was written.");
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

QString system_reason(int code) { return qt_error_string(code); }

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : _fd(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return _fd; }
    bool ok() const { return _fd >= 0; }
    void reset(int fd) {
        close();
        _fd = fd;
    }
    // False with errno set when closing reports an error.
    bool close() {
        if (_fd < 0)
            return true;
        const int r = ::close(_fd);
        _fd = -1;
        return r == 0;
    }

private:
    int _fd;
};

int open_retrying(const QByteArray &name, int flags, mode_t mode = 0) {
    int fd;
    do
        fd = ::open(name.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads up to `limit` bytes from the descriptor's current position into `into`; -1 on error.
qint64 read_up_to(int fd, QByteArray &into, qint64 limit) {
    const qint64 start = into.size();
    qint64 total = 0;
    while (total < limit) {
        const qint64 want = qMin<qint64>(limit - total, 64 * 1024);
        into.resize(start + total + want);
        const ssize_t got = ::read(fd, into.data() + start + total, size_t(want));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int code = errno;
            into.resize(start + total);
            errno = code;
            return -1;
        }
        if (got == 0)
            break;
        total += got;
    }
    into.resize(start + total);
    return total;
}

bool write_all(int fd, const QByteArray &bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        done += put;
    }
    return true;
}

bool sync_descriptor(int fd) {
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return true;
#endif
    return ::fsync(fd) == 0;
}

// The folder's own entry on the disk, so that a rename survives a power cut. Folders that
// cannot be synced (some network file systems) are no failure of the save.
void sync_folder(const QString &folder) {
    Descriptor dir(open_retrying(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY));
    if (dir.ok())
        ::fsync(dir.get());
}

QString temporary_name(const QString &folder, const QString &file_name) {
    const quint32 n = QRandomGenerator::global()->generate();
    return QDir(folder).filePath(
        QStringLiteral(".%1.%2.tmp").arg(file_name).arg(n, 8, 16, QLatin1Char('0')));
}

QString folder_refused_reason(int code, const QString &folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QCoreApplication::translate(
                   "safe_file",
                   "The folder %1 does not allow new files, so the level cannot be saved there "
                   "safely; the file was left as it was. Save the level in another folder.")
            .arg(shown);
    case ENOENT:
        return QCoreApplication::translate("safe_file", "The folder %1 does not exist.").arg(shown);
    case ENOTDIR: return QCoreApplication::translate("safe_file", "%1 is not a folder.").arg(shown);
    default:
        return QCoreApplication::translate("safe_file",
                                           "A new file cannot be made in the folder %1: %2")
            .arg(shown, system_reason(code));
    }
}

QString planted_link_reason(const QString &folder) {
    return QCoreApplication::translate(
               "safe_file",
               "This is a link that another user made in the shared folder %1, so it is not "
               "followed and nothing was written. Save the level under another name.")
        .arg(QDir::toNativeSeparators(folder));
}

QString working_folder_reason() {
    return QCoreApplication::translate(
        "safe_file", "The working folder cannot be named (its path is too long, or a folder "
                     "above it is gone), so nothing was written. Give the file's full path, or "
                     "work in a folder nearer the root.");
}

// The process's file-creation mask, read without changing it where the system tells it.
mode_t creation_mask() {
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask);
        }
    }
#endif
    // Elsewhere the mask can only be read by setting it; a file made by another thread in
    // between gets the stricter mask set here, never a wider one.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

// Whether the user made the file read-only. Root may write every file, so for root (and for
// the file's owner) only the write bits count: a file nobody may write is read-only to root too.
bool read_only(const QByteArray &name, const struct stat &st) {
    const uid_t me = ::geteuid();
    if (st.st_uid == me)
        return !(st.st_mode & S_IWUSR);
    if (me == 0)
        return !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The file that `path` names once every link in it is followed: a path without links, or,
// from the first part that cannot be looked at (missing, no folder), the rest as given, for the
// caller's own look to report. Nothing, with the reason in *reason, for a link the kernel's
// protection of links in shared folders would not follow: a link in a sticky folder that
// everyone may write to (such as the system's temporary folder) is followed only when the user
// or the folder's owner made it, since a link planted there by another user could otherwise make
// a save replace any file of the user's.
std::optional<QString> follow_links(const QString &path, QString *reason) {
    QString absolute = path;
    if (!QDir::isAbsolutePath(path)) {
        // Asked of the system itself, which names a working folder of any depth, or none: a
        // relative path is never taken from an empty or wrong name of the working folder, nor
        // from one too long for the system to take back.
        char *const working = ::getcwd(nullptr, 0);
        const QString folder = working ? QFile::decodeName(working) : QString();
        std::free(working);
        if (!folder.startsWith(QLatin1Char('/')) || QFile::encodeName(folder).size() >= PATH_MAX) {
            *reason = working_folder_reason();
            return std::nullopt;
        }
        absolute = folder + QLatin1Char('/') + path;
    }
    QStringList rest = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done; // no link in it, so ".." can be taken off it as text
    int links = 0;
    while (!rest.isEmpty()) {
        const QString part = rest.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            done.truncate(qMax<qsizetype>(done.lastIndexOf(QLatin1Char('/')), 0));
            continue;
        }
        const QString next = done + QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(next);
        struct stat link;
        if (::lstat(name.constData(), &link) != 0) {
            rest.prepend(next);
            return rest.join(QLatin1Char('/'));
        }
        if (!S_ISLNK(link.st_mode)) {
            done = next;
            continue;
        }
        if (++links > 40) {
            *reason = system_reason(ELOOP);
            return std::nullopt;
        }
        const QString folder = done.isEmpty() ? QStringLiteral("/") : done;
        struct stat dir;
        if (::stat(QFile::encodeName(folder).constData(), &dir) != 0) {
            *reason = system_reason(errno);
            return std::nullopt;
        }
        const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
        if (shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
            *reason = planted_link_reason(folder);
            return std::nullopt;
        }
        QByteArray target(qMax<qint64>(link.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size()) {
            *reason = system_reason(length < 0 ? errno : ENAMETOOLONG);
            return std::nullopt;
        }
        target.truncate(length);
        const QString to = QFile::decodeName(target);
        if (to.startsWith(QLatin1Char('/')))
            done.clear();
        rest = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
    }
    return done.isEmpty() ? QStringLiteral("/") : done;
}

} // namespace

std::optional<QByteArray> read_bounded(const QString &path, QString *error, qint64 cap) {
    const QByteArray name = QFile::encodeName(path);
    // The path is looked at before it is opened, so that opening a device has no side effect.
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        fail(error, path, system_reason(errno));
        return std::nullopt;
    }
    auto refuse_kind = [&](const struct stat &s) {
        if (S_ISDIR(s.st_mode))
            return fail(error, path, folder_reason());
        if (!S_ISREG(s.st_mode))
            return fail(error, path, not_regular_reason());
        if (s.st_size > cap)
            return fail(error, path, too_large_reason(s.st_size, cap));
        return true;
    };
    if (!refuse_kind(st))
        return std::nullopt;
    // Something else may be at the path by now: what was opened is checked again, and a pipe
    // opened without blocking cannot hold the editor up on the way there.
    Descriptor fd(open_retrying(name, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) {
        fail(error, path, system_reason(errno));
        return std::nullopt;
    }
    if (::fstat(fd.get(), &st) != 0) {
        fail(error, path, system_reason(errno));
        return std::nullopt;
    }
    if (!refuse_kind(st))
        return std::nullopt;
    QByteArray bytes;
    // A file that grew since it was looked at shows as one byte more than the cap.
    if (read_up_to(fd.get(), bytes, cap + 1) < 0) {
        fail(error, path, system_reason(errno));
        return std::nullopt;
    }
    if (bytes.size() > cap) {
        fail(error, path, too_large_reason(bytes.size(), cap));
        return std::nullopt;
    }
    return bytes;
}

bool write_replacing(const QString &path, const QByteArray &bytes, QString *error, Access access) {
    QString link_reason;
    const std::optional<QString> followed = follow_links(path, &link_reason);
    if (!followed)
        return fail(error, path, link_reason);
    const QString target = *followed;
    const QByteArray target_name = QFile::encodeName(target);
    struct stat old;
    const bool exists = ::stat(target_name.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(error, path, folder_reason());
    if (exists && !S_ISREG(old.st_mode))
        return fail(error, path, not_regular_reason());
    if (!exists && errno != ENOENT)
        return fail(error, path, folder_refused_reason(errno, QFileInfo(target).absolutePath()));
    if (exists && read_only(target_name, old))
        return fail(error, path, read_only_reason());

    // The new file is the user's alone while it is written; it gets its final permissions only
    // once it holds the whole content.
    const QString folder = QFileInfo(target).absolutePath();
    QString temp;
    Descriptor fd;
    for (int attempt = 0; attempt < 100 && !fd.ok(); ++attempt) {
        temp = temporary_name(folder, QFileInfo(target).fileName());
        fd.reset(open_retrying(QFile::encodeName(temp), O_RDWR | O_CREAT | O_EXCL, 0600));
        if (!fd.ok() && errno != EEXIST)
            return fail(error, path, folder_refused_reason(errno, folder));
    }
    if (!fd.ok())
        return fail(error, path, folder_refused_reason(EEXIST, folder));
    const QByteArray temp_name = QFile::encodeName(temp);
    auto give_up = [&](const QString &reason) {
        fd.close();
        ::unlink(temp_name.constData());
        return fail(error, path, reason);
    };

    if (!write_all(fd.get(), bytes) || !sync_descriptor(fd.get()))
        return give_up(system_reason(errno));
    QByteArray back;
    if (::lseek(fd.get(), 0, SEEK_SET) != 0 || read_up_to(fd.get(), back, bytes.size() + 1) < 0)
        return give_up(system_reason(errno));
    if (back != bytes)
        return give_up(mismatch_reason());

    // A shared file keeps the old one's permissions (and owner, where that is allowed); a new
    // one gets what any new file of the user's gets. Where the file system keeps no
    // permissions, the file stays the user's alone.
    mode_t mode = 0600;
    if (access == Access::SHARED && exists) {
        mode = old.st_mode & 07777;
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Only a privileged user may give a file away; the user's own file stays theirs.
        }
    } else if (access == Access::SHARED) {
        mode = 0666 & ~creation_mask();
    }
    ::fchmod(fd.get(), mode);
    if (!fd.close()) {
        const int code = errno;
        ::unlink(temp_name.constData());
        return fail(error, path, system_reason(code));
    }
    if (::rename(temp_name.constData(), target_name.constData()) != 0) {
        const int code = errno;
        ::unlink(temp_name.constData());
        return fail(error, path, code == EISDIR ? folder_reason() : system_reason(code));
    }
    sync_folder(folder);

    QString read_error;
    const std::optional<QByteArray> saved = read_bounded(target, &read_error, bytes.size());
    if (!saved)
        return fail(error, path, read_error.section(QLatin1Char('\n'), 1));
    if (*saved != bytes)
        return fail(error, path, mismatch_reason());
    return true;
}

bool make_private_folder(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno == ENOENT) {
        // Only the folder itself is private; the folders above it are ordinary ones.
        QDir().mkpath(QFileInfo(path).absolutePath());
        ::mkdir(name.constData(), 0700);
    }
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // A folder made by hand or by an earlier version may be open to others.
    return (st.st_mode & 077) == 0 || ::chmod(name.constData(), st.st_mode & 07700) == 0;
}

bool make_private_file(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    Descriptor fd(open_retrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    return fd.ok() || errno == EEXIST;
}

#else // not Q_OS_UNIX

namespace {

// The file a path finally names once links are followed (not resolved when a link dangles).
QString link_target(const QString &path) {
    QString target = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

} // namespace

std::optional<QByteArray> read_bounded(const QString &path, QString *error, qint64 cap) {
    const QFileInfo info(path);
    if (info.isDir()) {
        fail(error, path, folder_reason());
        return std::nullopt;
    }
    if (info.exists() && !info.isFile()) {
        fail(error, path, not_regular_reason());
        return std::nullopt;
    }
    if (info.size() > cap) {
        fail(error, path, too_large_reason(info.size(), cap));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError) {
        fail(error, path, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > cap) {
        fail(error, path, too_large_reason(bytes.size(), cap));
        return std::nullopt;
    }
    return bytes;
}

bool write_replacing(const QString &path, const QByteArray &bytes, QString *error, Access) {
    const QString target = link_target(path);
    const QFileInfo info(target);
    if (info.isDir())
        return fail(error, path, folder_reason());
    if (info.exists() && !info.isFile())
        return fail(error, path, not_regular_reason());
    if (info.exists() && !info.isWritable())
        return fail(error, path, read_only_reason());
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, path,
                    QCoreApplication::translate("safe_file",
                                                "A new file cannot be made in the folder %1: %2")
                        .arg(QDir::toNativeSeparators(info.absolutePath()), file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, path, reason);
    }
    QString read_error;
    const std::optional<QByteArray> saved = read_bounded(target, &read_error, bytes.size());
    if (!saved)
        return fail(error, path, read_error.section(QLatin1Char('\n'), 1));
    if (*saved != bytes)
        return fail(error, path, mismatch_reason());
    return true;
}

#ifdef Q_OS_WIN

// Only the folder itself is private; the folders above it are ordinary ones. What is made in it
// (recovery copies and the temporary files of their saves) takes on its access list.
bool make_private_folder(const QString &path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    return owner_only::make_folder(qUtf16Printable(QDir::toNativeSeparators(absolute)));
}

bool make_private_file(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return owner_only::make_file(qUtf16Printable(QDir::toNativeSeparators(path))) ||
           QFileInfo::exists(path);
}

#else

bool make_private_folder(const QString &path) { return QDir().mkpath(path); }

bool make_private_file(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.exists() || file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

#endif

#endif

void ignore_file_size_signal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace safe_file
