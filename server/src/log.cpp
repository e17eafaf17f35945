#include "log.h"

#include <QDateTime>

#include <cstdio>

namespace varnisk_cloud {

namespace {

std::mutex log_mutex;
std::function<void(const QByteArray &)> log_sink; // guarded by log_mutex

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
                 : QStringLiteral("%1 (%2 similar messages dropped)").arg(message).arg(dropped));
}

} // namespace varnisk_cloud
