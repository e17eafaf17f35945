#include "http_server.h"

#include "log.h"
#include "service.h"
#include "store.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QElapsedTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace varnisk_cloud {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Each server thread has its own database connection.
thread_local Store *t_store = nullptr;

constexpr std::size_t HEADER_LIMIT = 16 * 1024;
constexpr std::size_t LINGER_LIMIT = 1024 * 1024;
constexpr std::chrono::seconds LINGER_TIME{2};

class Session;

} // namespace

struct HttpServer::Impl {
    Impl(ServerOptions o, Service &s)
        : options(std::move(o)), service(s), acceptor(net::make_strand(ioc)), retry_timer(ioc) {}

    void accept();
    void on_accept(beast::error_code ec, tcp::socket socket);
    void forget(Session *session);
    void thread_main();

    ServerOptions options;
    Service &service;

    std::mutex sessions_mutex; // guards sessions and the setting of stopping
    std::unordered_map<Session *, std::weak_ptr<Session>> sessions;
    std::atomic<bool> stopping{false};

    std::mutex done_mutex;
    std::condition_variable done;
    int running = 0;
    bool stopped = false;

    // Declared after the session table: destroying the io_context destroys any sessions still
    // queued in it, and they remove themselves from that table.
    net::io_context ioc;
    tcp::acceptor acceptor;
    net::steady_timer retry_timer;
    unsigned short port = 0;
    std::vector<std::thread> threads;
};

namespace {

QString path_for_log(const std::string &target) {
    const std::string path = target.substr(0, std::min(target.find('?'), std::size_t(64)));
    return QString::fromLatin1(path.data(), qsizetype(path.size()));
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket &&socket, HttpServer::Impl &server)
        : _server(server), _stream(std::move(socket)) {
        beast::error_code ec;
        const tcp::endpoint peer = _stream.socket().remote_endpoint(ec);
        _client = ec ? std::string("?") : peer.address().to_string();
    }
    ~Session() { _server.forget(this); }

    net::any_io_executor executor() { return _stream.get_executor(); }

    void start() {
        net::dispatch(_stream.get_executor(),
                      [self = shared_from_this()] { self->_await_request(); });
    }

    // Called on the session's strand when the server stops: a connection waiting for its next
    // request is closed now; one busy with a request finishes it first.
    void on_stop() {
        beast::error_code ec;
        // Bytes already waiting mean a request has arrived; let the pending read take it.
        if (_idle && (_stream.socket().available(ec) == 0 || ec))
            _stream.socket().cancel(ec);
    }

private:
    void _await_request() {
        if (_server.stopping)
            return _close();
        if (_buffer.size() > 0)
            return _read_header();
        // Wait for the first bytes of the next request with the idle time-out; only once they
        // are here does the request count as in flight.
        _idle = true;
        _stream.expires_after(_server.options.idle_timeout);
        _stream.async_read_some(_buffer.prepare(4096),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->_idle = false;
                                    if (ec)
                                        return self->_close();
                                    self->_buffer.commit(n);
                                    self->_read_header();
                                });
    }

    void _read_header() {
        _parser.emplace();
        _parser->header_limit(HEADER_LIMIT);
        _parser->body_limit(std::uint64_t(MAX_BODY_BYTES));
        _stream.expires_after(_server.options.request_timeout);
        http::async_read_header(_stream, _buffer, *_parser,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    self->_on_header(ec);
                                });
    }

    void _on_header(beast::error_code ec) {
        if (ec)
            return _on_read_error(ec);
        const auto &req = _parser->get();
        if (beast::iequals(req[http::field::expect], "100-continue") && !_parser->is_done()) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                           req.version());
            http::async_write(_stream, *cont,
                              [self = shared_from_this(), cont](beast::error_code ec, std::size_t) {
                                  if (ec)
                                      return self->_close();
                                  self->_read_body();
                              });
            return;
        }
        _read_body();
    }

    void _read_body() {
        http::async_read(_stream, _buffer, *_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec)
                                 return self->_on_read_error(ec);
                             self->_handle();
                         });
    }

    void _on_read_error(beast::error_code ec) {
        if (ec == http::error::body_limit)
            return _reply_and_close(413, "Request body larger than 64 KiB\n");
        if (ec == http::error::header_limit)
            return _reply_and_close(431, "Request header too large\n");
        const bool http_fault =
            ec.category() == http::make_error_code(http::error::bad_target).category();
        if (http_fault && ec != http::error::end_of_stream && ec != http::error::partial_message)
            return _reply_and_close(400, "Malformed request\n");
        _close(); // the peer went away or timed out
    }

    void _handle() {
        QElapsedTimer timer;
        timer.start();
        const auto &req = _parser->get();
        Request request{std::string(req.method_string()), std::string(req.target()), req.body(),
                        _client};
        Response out;
        if (t_store) {
            out = _server.service.handle(request, *t_store);
        } else {
            out.status = 503;
            out.body = "Database unavailable\n";
        }
        _keep_alive = req.keep_alive() && !_server.stopping;
        _response.emplace(http::status(out.status), req.version());
        _response->set(http::field::server, "varnisk-cloud");
        _response->set(http::field::content_type, "text/plain; charset=utf-8");
        _response->set(http::field::cache_control, "no-store");
        if (out.retry_after_s > 0)
            _response->set(http::field::retry_after, std::to_string(out.retry_after_s));
        if (!out.allow.empty())
            _response->set(http::field::allow, out.allow);
        _response->body() = std::move(out.body);
        _response->keep_alive(_keep_alive);
        _response->prepare_payload();
        if (_server.options.log_requests) {
            QString line =
                QStringLiteral("%1 %2 %3 %4 %5 ms")
                    .arg(QString::fromStdString(_client), QString::fromStdString(request.method),
                         path_for_log(request.target))
                    .arg(out.status)
                    .arg(timer.elapsed());
            if (!out.user.isEmpty())
                line += QStringLiteral(" user=") + out.user;
            log_line(line);
        }
        _parser.reset();
        _write(false);
    }

    // A request that could not be read in full: answer, then close without reading on, after
    // giving the peer a moment to see the answer.
    void _reply_and_close(int status, const char *body) {
        _keep_alive = false;
        _response.emplace(http::status(status), 11);
        _response->set(http::field::server, "varnisk-cloud");
        _response->set(http::field::content_type, "text/plain; charset=utf-8");
        _response->body() = body;
        _response->keep_alive(false);
        _response->prepare_payload();
        if (_server.options.log_requests)
            log_line(QStringLiteral("%1 - - %2").arg(QString::fromStdString(_client)).arg(status));
        _parser.reset();
        _write(true);
    }

    void _write(bool linger) {
        _stream.expires_after(_server.options.request_timeout);
        http::async_write(_stream, *_response,
                          [self = shared_from_this(), linger](beast::error_code ec, std::size_t) {
                              self->_response.reset();
                              if (ec)
                                  return self->_close();
                              if (linger)
                                  return self->_linger();
                              if (!self->_keep_alive)
                                  return self->_close();
                              self->_await_request();
                          });
    }

    // Half-closes and drains what the peer still sends (up to a limit and a time), so that an
    // unread request body does not turn our answer into a connection reset on its side.
    void _linger() {
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        _stream.expires_after(LINGER_TIME);
        _buffer.consume(_buffer.size());
        _drain();
    }

    void _drain() {
        _stream.async_read_some(_buffer.prepare(16 * 1024),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->_drained += n;
                                    if (ec || self->_drained > LINGER_LIMIT)
                                        return self->_close();
                                    self->_drain();
                                });
    }

    void _close() {
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        _stream.close();
    }

    HttpServer::Impl &_server;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _response;
    std::string _client;
    bool _idle = false;
    bool _keep_alive = false;
    std::size_t _drained = 0;
};

} // namespace

void HttpServer::Impl::accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        on_accept(ec, std::move(socket));
    });
}

void HttpServer::Impl::on_accept(beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open())
        return;
    if (ec) {
        // Out of descriptors or the like: pause a little instead of spinning.
        retry_timer.expires_after(std::chrono::milliseconds(100));
        retry_timer.async_wait([this](beast::error_code) {
            net::dispatch(acceptor.get_executor(), [this] {
                if (acceptor.is_open())
                    accept();
            });
        });
        return;
    }
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(sessions_mutex);
        if (!stopping && int(sessions.size()) < options.max_connections) {
            session = std::make_shared<Session>(std::move(socket), *this);
            sessions.emplace(session.get(), session);
        }
    }
    if (session)
        session->start();
    else
        socket.close(ec);
    accept();
}

void HttpServer::Impl::forget(Session *session) {
    std::lock_guard lock(sessions_mutex);
    sessions.erase(session);
}

void HttpServer::Impl::thread_main() {
    Store store(options.db_path);
    if (store.is_open())
        t_store = &store;
    else
        log_line(QStringLiteral("cannot open the database: %1").arg(store.error()));
    for (;;) {
        try {
            ioc.run();
            break;
        } catch (const std::exception &e) {
            log_line(
                QStringLiteral("unexpected failure: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }
    t_store = nullptr;
    std::lock_guard lock(done_mutex);
    --running;
    done.notify_all();
}

HttpServer::HttpServer(ServerOptions options, Service &service)
    : _impl(std::make_unique<Impl>(std::move(options), service)) {}

HttpServer::~HttpServer() { stop(); }

unsigned short HttpServer::port() const { return _impl->port; }

bool HttpServer::start(QString *error) {
    Impl &s = *_impl;
    {
        // Fail before listening if the database cannot be used.
        Store probe(s.options.db_path);
        if (!probe.is_open()) {
            *error = QStringLiteral("cannot open the database %1: %2")
                         .arg(s.options.db_path, probe.error());
            return false;
        }
    }
    beast::error_code ec;
    const net::ip::address address = net::ip::make_address(s.options.address, ec);
    if (ec) {
        *error = QStringLiteral("bad address %1").arg(QString::fromStdString(s.options.address));
        return false;
    }
    const tcp::endpoint endpoint(address, s.options.port);
    s.acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        s.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        s.acceptor.bind(endpoint, ec);
    if (!ec)
        s.acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(QString::fromStdString(s.options.address))
                     .arg(s.options.port)
                     .arg(QString::fromLocal8Bit(ec.message().c_str()));
        return false;
    }
    s.port = s.acceptor.local_endpoint().port();
    s.accept();
    const int count = std::max(1, s.options.threads);
    s.running = count;
    for (int i = 0; i < count; ++i)
        s.threads.emplace_back([&s] { s.thread_main(); });
    return true;
}

void HttpServer::stop() {
    Impl &s = *_impl;
    if (s.threads.empty() || s.stopped)
        return;
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard lock(s.sessions_mutex);
        s.stopping = true;
        for (auto &[ptr, weak] : s.sessions) {
            if (auto session = weak.lock())
                live.push_back(std::move(session));
        }
    }
    net::post(s.acceptor.get_executor(), [&s] {
        beast::error_code ec;
        s.acceptor.close(ec);
        s.retry_timer.cancel();
    });
    for (auto &session : live)
        net::post(session->executor(), [session] { session->on_stop(); });
    live.clear();
    {
        std::unique_lock lock(s.done_mutex);
        if (!s.done.wait_for(lock, s.options.stop_grace, [&s] { return s.running == 0; })) {
            log_line(QStringLiteral("requests still running after the grace period; closing them"));
            s.ioc.stop();
        }
    }
    for (std::thread &t : s.threads)
        t.join();
    s.stopped = true;
}

} // namespace varnisk_cloud
