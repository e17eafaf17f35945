// A small HTTP client for the service's tests: one request per connection to 127.0.0.1, every
// wait bounded, raw bytes on the wire so that tests can send exactly what they mean.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <string>

namespace cloud_test {

struct HttpReply {
    int status = 0; // 0 if no reply could be read
    QByteArray body;
    std::string retry_after;
    QString error;
};

// The client's percent-encoding: UTF-8, then every byte but ASCII letters, digits and "_.-~/"
// as "%" and two upper-case hex digits.
QByteArray encode(const QString &text);

// A plain blocking TCP socket connected to 127.0.0.1:port (the caller closes it), -1 on failure.
int connect_loopback(unsigned short port);

// The target of a request for one account (game and user_id), and for one of its levels.
QByteArray for_user(const char *path, const QString &user);
QByteArray for_level(const char *path, const QString &user, const QString &name);

// Sends `method target` with `body` (Content-Length set, Content-Type as the editor sends it
// for POST) and reads one reply.
HttpReply http_fetch(unsigned short port, const std::string &method, const QByteArray &target,
                     const QByteArray &body = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Sends the bytes as they are and reads one reply. `source` picks the client's own loopback
// address (e.g. "127.0.0.2"), empty for the system's choice.
HttpReply http_raw(unsigned short port, const QByteArray &request,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10),
                   const std::string &source = {});

// Sends `first`, calls `between` (which may block), sends `second`, then reads one reply.
HttpReply http_raw_in_two_parts(unsigned short port, const QByteArray &first,
                                const std::function<void()> &between, const QByteArray &second,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace cloud_test
