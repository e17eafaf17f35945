/*
 * Builds a Service and an HttpServer in the test's process, both over one database path, and
 * offers shortcuts that act as a client. Codes are issued straight into the database through a
 * separate Store, then redeemed over HTTP, with the same clock on both sides.
 */
#include "server_fixture.h"

#include "store.h"

namespace cloud_test {

using namespace varnisk_cloud;

TestServer::TestServer(const QString &db_path, ServiceOptions options,
                       std::shared_ptr<std::atomic<qint64>> clock, ServerOptions server_options)
    : _db_path(db_path),
      _clock(clock ? std::move(clock) : std::make_shared<std::atomic<qint64>>(1'700'000'000'000)) {
    // The lambda holds its own share of the clock, so advance() is seen by the service at its next
    // reading.
    options.clock = [c = _clock] { return c->load(); };
    _service = std::make_unique<Service>(std::move(options));
    server_options.address = "127.0.0.1";
    server_options.port = 0;
    server_options.db_path = db_path;
    server_options.log_requests = false;
    _server = std::make_unique<HttpServer>(server_options, *_service);
    // If the path cannot be prepared, the server is not started and _error keeps that reason.
    _started = Store::prepare_path(db_path, &_error) && _server->start(&_error);
}

TestServer::~TestServer() { _server->stop(); }

QString TestServer::new_code() {
    Store store(_db_path);
    QString error;
    return issue_link_code(store, _clock->load(), _service->options().code_ttl_ms, &error)
        .value_or(QString());
}

QString TestServer::link() {
    const HttpReply r = get("/get-user?game=varnisk&code=" + encode(new_code()));
    return r.status == 200 ? QString::fromUtf8(r.body) : QString();
}

QStringList level_list(TestServer &server, const QString &user) {
    const HttpReply r = server.get(for_user("/get-level-list", user));
    if (r.status != 200)
        return {QStringLiteral("<status %1>").arg(r.status)};
    QStringList names = QString::fromUtf8(r.body).split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and ""; the last is dropped. An empty body becomes an empty
    // list.
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

} // namespace cloud_test
