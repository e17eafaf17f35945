/*
 * Answers HTTP requests on loopback with a fixed body, directly or after a query on a pool of
 * database threads. An accepted connection becomes a Session on its own strand, which loops from
 * read() to answer() and back until an error or the end of keep-alive. With a pool, the request
 * waits in a queue for a worker, and the result is posted back to the strand, so worker threads
 * never touch the stream. Sessions hold a plain pointer to the pool, so the network threads must
 * end before the pool is destroyed.
 */
#include "minimal_server.h"

#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace varnisk_cloud_bench {

using varnisk_cloud::DbLocation;

// Blocks until the workers have opened their connections or one has failed, so error() is
// meaningful as soon as this returns. After a failure, other workers may still be opening theirs.
QueryPool::QueryPool(const DbLocation &location, int workers) : _location(location) {
    for (int i = 0; i < workers; ++i)
        _threads.emplace_back([this, i] { _work(i); });
    std::unique_lock lock(_mutex);
    _started.wait(lock, [&] { return _opened == workers || !_error.isEmpty(); });
}

// Dropped callbacks are destroyed uncalled, releasing the sessions they hold. A query already
// running finishes and calls its callback before the join returns.
QueryPool::~QueryPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    for (std::thread &t : _threads)
        t.join();
}

QString QueryPool::error() const {
    std::lock_guard lock(_mutex);
    return _error;
}

// Once stopping has begun, the callback is dropped without being called.
void QueryPool::run(std::function<void(bool)> done) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _queue.push_back(std::move(done));
    }
    _wake.notify_one();
}

// Qt allows a connection to be used only in the thread that created it, so each worker adds, opens
// and removes its own, under a name made distinct by the index.
void QueryPool::_work(int index) {
    const QString name = QStringLiteral("bench-floor-%1").arg(index);
    {
        QSqlDatabase db = varnisk_cloud::add_database(_location, name, _location.options);
        const bool opened = db.open();
        {
            std::lock_guard lock(_mutex);
            if (opened)
                ++_opened;
            else if (_error.isEmpty())
                _error = db.lastError().text();
        }
        _started.notify_all();
        QSqlQuery query(db);
        for (;;) {
            std::function<void(bool)> done;
            {
                std::unique_lock lock(_mutex);
                // The condition covers spurious wake-ups and work queued before the wait began.
                _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
                if (_stopping)
                    break;
                done = std::move(_queue.front());
                _queue.pop_front();
            }
            // A worker whose connection did not open stays in the loop and reports false, which
            // the session turns into a 503.
            const bool ok = opened && query.exec(QStringLiteral("SELECT 1")) && query.next();
            query.finish();
            // Called without the lock, so the callback may itself queue more work.
            done(ok);
        }
    }
    // Must come after the scope above: Qt requires that no database or query object still uses a
    // connection when it is removed.
    QSqlDatabase::removeDatabase(name);
}

namespace {

// Owned by its pending handlers alone: each captures a shared pointer, and the session is freed
// when the last one is gone.
struct Session : std::enable_shared_from_this<Session> {
    Session(tcp::socket &&s, QueryPool *p) : stream(std::move(s)), pool(p) {}
    void read() {
        // A Beast parser takes one message, so each request needs a new one. The buffer is kept,
        // as it may already hold the start of the next request.
        parser.emplace();
        parser->header_limit(16 * 1024);
        parser->body_limit(64 * 1024);
        stream.expires_after(std::chrono::seconds(30));
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec)
                                 return self->close();
                             if (!self->pool)
                                 return self->answer(true);
                             self->pool->run([self](bool ok) {
                                 net::post(self->stream.get_executor(),
                                           [self, ok] { self->answer(ok); });
                             });
                         });
    }
    void answer(bool ok) {
        const auto &req = parser->get();
        // The response is a member because it must outlive the asynchronous write.
        response.emplace(ok ? http::status::ok : http::status::service_unavailable, req.version());
        response->set(http::field::server, "varnisk-cloud");
        response->set(http::field::content_type, "text/plain; charset=utf-8");
        response->set(http::field::cache_control, "no-store");
        response->body() = "ok\n";
        response->keep_alive(req.keep_alive());
        response->prepare_payload();
        http::async_write(stream, *response,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec || !self->response->keep_alive())
                                  return self->close();
                              self->read();
                          });
    }
    void close() {
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream.close();
    }
    beast::tcp_stream stream;
    QueryPool *pool;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::string_body>> response;
};

} // namespace

// Listening and the first accept come before the threads: port() works on return, and run() finds
// pending work instead of returning at once.
MinimalServer::MinimalServer(int threads, std::unique_ptr<QueryPool> pool)
    : _acceptor(net::make_strand(_ioc)), _pool(std::move(pool)) {
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    _acceptor.open(endpoint.protocol());
    _acceptor.set_option(net::socket_base::reuse_address(true));
    _acceptor.bind(endpoint);
    _acceptor.listen(net::socket_base::max_listen_connections);
    _accept();
    for (int i = 0; i < threads; ++i)
        _threads.emplace_back([this] { _ioc.run(); });
}

MinimalServer::~MinimalServer() {
    // No handler runs once the threads are gone, so none reaches the pool; a worker's late
    // answer is posted to the stopped context, which drops it.
    _ioc.stop();
    for (std::thread &t : _threads)
        t.join();
    _pool.reset();
}

unsigned short MinimalServer::port() const { return _acceptor.local_endpoint().port(); }

// Each connection gets its own strand, so its handlers never overlap. A failed accept does not end
// the loop while the acceptor is open.
void MinimalServer::_accept() {
    _acceptor.async_accept(
        net::make_strand(_ioc), [this](beast::error_code ec, tcp::socket socket) {
            if (!ec)
                std::make_shared<Session>(std::move(socket), _pool.get())->read();
            if (_acceptor.is_open())
                _accept();
        });
}

} // namespace varnisk_cloud_bench
