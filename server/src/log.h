// One-line log messages on standard error, safe from any thread. Callers keep credentials out
// of them: a user id appears only as a short prefix, link codes and queries never.
#pragma once

#include <QString>

namespace varnisk_cloud {

void log_line(const QString &message);

} // namespace varnisk_cloud
