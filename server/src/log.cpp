#include "log.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnisk_cloud {

namespace {

std::mutex log_mutex;
std::function<void(const QByteArray &)> log_sink; // guarded by log_mutex

// The log file, if there is one; guarded by log_mutex.
struct LogFile {
    QByteArray path;
    qint64 max_bytes = 0;
    int fd = -1;
    qint64 size = 0;

    bool open(QString *error) {
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) {
            *error =
                QStringLiteral("cannot open the log file %1: %2")
                    .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        struct stat info {};
        size = ::fstat(fd, &info) == 0 ? qint64(info.st_size) : 0;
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
