// A varnisk-cloud service running in the test's own process, on a free loopback port, against
// a database in a temporary folder, with a clock the test moves by hand.
#pragma once

#include "http_fetch.h"
#include "http_server.h"
#include "service.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace cloud_test {

using varnisk_cloud::ServiceOptions;

class TestServer {
public:
    // Starts at once; check started(). Uses `clock` (milliseconds) if given, else its own.
    explicit TestServer(const QString &db_path, ServiceOptions options = {},
                        std::shared_ptr<std::atomic<qint64>> clock = nullptr,
                        varnisk_cloud::ServerOptions server_options = {});
    ~TestServer();

    bool started() const { return _started; }
    QString error() const { return _error; }
    unsigned short port() const { return _server->port(); }
    int connections() const { return _server->connections(); }
    void stop() { _server->stop(); }
    void advance(qint64 ms) { *_clock += ms; }
    std::shared_ptr<std::atomic<qint64>> clock() const { return _clock; }

    // A fresh account's link code, made as `varnisk-cloud new-code` makes it.
    QString new_code();
    // A fresh account's user id, linked through /get-user.
    QString link();

    HttpReply get(const QByteArray &target) { return http_fetch(port(), "GET", target); }
    HttpReply post(const QByteArray &target, const QByteArray &body) {
        return http_fetch(port(), "POST", target, body);
    }

private:
    QString _db_path;
    std::shared_ptr<std::atomic<qint64>> _clock;
    std::unique_ptr<varnisk_cloud::Service> _service;
    std::unique_ptr<varnisk_cloud::HttpServer> _server;
    bool _started = false;
    QString _error;
};

// The account's level names as the service lists them, or one "<status N>" when it refuses.
QStringList level_list(TestServer &server, const QString &user);

} // namespace cloud_test
