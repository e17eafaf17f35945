#include "log.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

namespace varnisk_cloud {

void log_line(const QString &message) {
    static std::mutex mutex;
    const QByteArray line = (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) +
                             QLatin1Char(' ') + message + QLatin1Char('\n'))
                                .toUtf8();
    std::lock_guard lock(mutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace varnisk_cloud
