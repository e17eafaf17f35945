// One-line log messages on standard error, safe from any thread. Callers keep credentials out
// of them: a user id appears only as a short prefix, link codes and queries never. Everything
// outside printable ASCII is written as an escape, so that nothing a client sends can break a
// line, hide text or reach a terminal as a control character.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace varnisk_cloud {

void log_line(const QString &message);

// The text as it goes into the log: printable ASCII stays, a backslash becomes "\\", other
// characters up to U+00FF become "\xHH" and the rest "\u{HHHH}" (code points, upper case).
// log_line() applies it to the whole message; raw bytes go in as QString::fromLatin1().
QString escape_for_log(const QString &text);

// Sends the log to a file instead of standard error: created owner-only, appended to, and once
// it would grow past `max_bytes` renamed to "<path>.1" (replacing the one before) and started
// afresh, so that the log never takes more than about twice that. Only a plain file of this
// process's user with no other name is written, never through a link that another user made in
// a shared sticky folder (such as /tmp). False and a reason in *error if it cannot be opened.
bool set_log_file(const QString &path, qint64 max_bytes, QString *error);

// Where finished lines go, for tests; an empty sink restores standard error.
void set_log_sink(std::function<void(const QByteArray &line)> sink);

// Logs at most one message per interval; the next message that gets through says how many
// were dropped in between. Safe from any thread.
class RateLimitedLog {
public:
    explicit RateLimitedLog(std::chrono::milliseconds interval = std::chrono::seconds(1))
        : _interval(interval) {}
    void log(const QString &message);

private:
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds _interval;
    std::mutex _mutex;
    Clock::time_point _last{};
    bool _logged = false;
    long _dropped = 0;
};

} // namespace varnisk_cloud
