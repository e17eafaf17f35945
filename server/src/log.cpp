#include "log.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnisk_cloud {

namespace {

std::mutex log_mutex;
std::function<void(const QByteArray &)> log_sink; // guarded by log_mutex

// The file that `path` names once every link in it is followed, or nothing and the reason. A
// link in a sticky folder that everyone may write to (such as /tmp) is followed only when this
// process's user or the folder's owner made it, whatever the kernel's fs.protected_symlinks
// says: a link planted there by another user would make the log write into any file of ours.
// From the first part that does not exist the rest is taken as given.
std::optional<QByteArray> follow_links(const QByteArray &path, QString *reason) {
    QByteArray start = path;
    if (!start.startsWith('/')) {
        char here[PATH_MAX];
        if (!::getcwd(here, sizeof here)) {
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        start = QByteArray(here) + '/' + path;
    }
    QList<QByteArray> rest = start.split('/');
    QByteArray done; // holds no link, so ".." can be taken off it as text
    int links = 0;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            done.truncate(qMax<qsizetype>(done.lastIndexOf('/'), 0));
            continue;
        }
        const QByteArray next = done + '/' + part;
        struct stat link {};
        if (::lstat(next.constData(), &link) != 0) {
            rest.prepend(next);
            return rest.join('/');
        }
        if (!S_ISLNK(link.st_mode)) {
            done = next;
            continue;
        }
        if (++links > 40) {
            *reason = QString::fromLocal8Bit(std::strerror(ELOOP));
            return std::nullopt;
        }
        const QByteArray folder = done.isEmpty() ? QByteArray("/") : done;
        struct stat dir {};
        if (::stat(folder.constData(), &dir) != 0) {
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
        if (shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
            *reason = QStringLiteral("%1 is a link that another user made in the shared folder %2")
                          .arg(QFile::decodeName(next), QFile::decodeName(folder));
            return std::nullopt;
        }
        QByteArray target(qMax<qint64>(link.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(next.constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size()) {
            *reason = QString::fromLocal8Bit(std::strerror(length < 0 ? errno : ENAMETOOLONG));
            return std::nullopt;
        }
        target.truncate(length);
        if (target.startsWith('/'))
            done.clear();
        rest = target.split('/') + rest;
    }
    return done.isEmpty() ? QByteArray("/") : done;
}

// The log file, if there is one; guarded by log_mutex.
struct LogFile {
    QByteArray path;
    qint64 max_bytes = 0;
    int fd = -1;
    qint64 size = 0;

    // Opens the file that the path names, once its links pass follow_links(), without
    // following a link itself, and only if it is a plain file of this process's user with no
    // other name (a hard link to another file of the user's would make the log write into it).
    bool open(QString *error) {
        const auto fail = [&](const QString &reason) {
            *error = QStringLiteral("cannot open the log file %1: %2")
                         .arg(QFile::decodeName(path), reason);
            return false;
        };
        const auto system_error = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
        QString reason;
        const std::optional<QByteArray> file = follow_links(path, &reason);
        if (!file)
            return fail(reason);
        struct stat info {};
        if (::lstat(file->constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return fail(QStringLiteral("not a plain file"));
        // O_NONBLOCK: a pipe put there meanwhile must not hold up the start.
        fd = ::open(file->constData(),
                    O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK,
                    0600);
        if (fd < 0)
            return fail(system_error());
        if (::fstat(fd, &info) != 0)
            reason = system_error();
        else if (!S_ISREG(info.st_mode))
            reason = QStringLiteral("not a plain file");
        else if (info.st_uid != ::geteuid())
            reason = QStringLiteral("it belongs to user %1, not to the service's user %2")
                         .arg(QString::number(info.st_uid), QString::number(::geteuid()));
        else if (info.st_nlink > 1)
            reason = QStringLiteral("it has other names (hard links)");
        if (!reason.isEmpty()) {
            ::close(fd);
            fd = -1;
            return fail(reason);
        }
        size = qint64(info.st_size);
        return true;
    }

    void write(const QByteArray &line) {
        if (fd >= 0 && size > 0 && size + line.size() > max_bytes) {
            ::close(fd);
            fd = -1;
            ::rename(path.constData(), (path + ".1").constData());
        }
        QString ignored; // a log that cannot be written has nowhere to say so
        if (fd < 0 && !open(&ignored))
            return;
        const ssize_t n = ::write(fd, line.constData(), std::size_t(line.size()));
        size += qMax<ssize_t>(0, n);
    }
};
LogFile log_file;

QString hex(uint value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString escape_for_log(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\\')
            out += QLatin1String("\\\\");
        else if (c >= 0x20 && c < 0x7F)
            out += QChar(c);
        else if (c <= 0xFF)
            out += QLatin1String("\\x") + hex(c, 2);
        else
            out += QLatin1String("\\u{") + hex(c, 4) + QLatin1Char('}');
    }
    return out;
}

bool set_log_file(const QString &path, qint64 max_bytes, QString *error) {
    std::lock_guard lock(log_mutex);
    if (log_file.fd >= 0)
        ::close(log_file.fd);
    log_file = LogFile{QFile::encodeName(path), qMax<qint64>(1, max_bytes)};
    return log_file.open(error);
}

void set_log_sink(std::function<void(const QByteArray &line)> sink) {
    std::lock_guard lock(log_mutex);
    log_sink = std::move(sink);
}

void log_line(const QString &message) {
    const QByteArray line = (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) +
                             QLatin1Char(' ') + escape_for_log(message) + QLatin1Char('\n'))
                                .toLatin1();
    std::lock_guard lock(log_mutex);
    if (log_sink)
        return log_sink(line);
    if (!log_file.path.isEmpty())
        return log_file.write(line);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void RateLimitedLog::log(const QString &message) {
    long dropped = 0;
    {
        std::lock_guard lock(_mutex);
        const Clock::time_point now = Clock::now();
        if (_logged && now - _last < _interval) {
            ++_dropped;
            return;
        }
        _logged = true;
        _last = now;
        dropped = _dropped;
        _dropped = 0;
    }
    log_line(dropped == 0
                 ? message
                 : message + QStringLiteral(" (%1 similar messages dropped)").arg(dropped));
}

} // namespace varnisk_cloud
