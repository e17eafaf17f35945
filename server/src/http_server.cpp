#include "http_server.h"

#include "connection_limits.h"
#include "db_location.h"
#include "log.h"
#include "service.h"
#include "store.h"
#include "wal_checkpointer.h"
#include "worker_pool.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QElapsedTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnisk_cloud {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// The request line and header together.
constexpr std::size_t HEADER_LIMIT = 16 * 1024;
// Bytes read but not yet parsed. Beast keeps a chunk-size line with its extensions, and the
// trailer, in this buffer until they end, so this bounds them too; the body itself goes to the
// request as it arrives (at most MAX_BODY_BYTES).
constexpr std::size_t READ_BUFFER_LIMIT = HEADER_LIMIT + 4 * 1024;
// How long past a request's deadline the network side waits for the database's answer before
// it answers 503 itself (a database that stopped answering holds its worker much longer).
constexpr std::chrono::milliseconds DEADLINE_MARGIN{100};
constexpr std::size_t LINGER_LIMIT = 1024 * 1024;
constexpr std::chrono::seconds LINGER_TIME{2};
// Descriptors kept for everything but client connections: the listener, the log, and a few
// files per database connection (database, journal, shared memory).
constexpr int RESERVED_DESCRIPTORS = 64;
constexpr int DESCRIPTORS_PER_WORKER = 4;
// The memory held for connections and bodies is looked at once a second; once it has fallen by
// this much since its peak, the freed memory is handed back to the system.
constexpr std::int64_t TRIM_AFTER_BYTES = 8 * 1024 * 1024;
constexpr std::chrono::seconds TRIM_CHECK_INTERVAL{1};

class Session;

// Raises `peak` to `value` if it is lower.
void raise_to(std::atomic<std::int64_t> &peak, std::int64_t value) {
    std::int64_t seen = peak.load();
    while (seen < value && !peak.compare_exchange_weak(seen, value)) {
    }
}

// The bytes of request bodies held by all connections together, against a budget.
class BodyBudget {
public:
    explicit BodyBudget(std::int64_t limit = 0) : _limit(limit) {}
    void set_limit(std::int64_t limit) { _limit = limit; }
    // Takes `bytes` of the budget; false, taking nothing, if that would pass it.
    bool take(std::int64_t bytes) {
        std::int64_t held = _held.load();
        do {
            if (held + bytes > _limit)
                return false;
        } while (!_held.compare_exchange_weak(held, held + bytes));
        raise_to(peak, held + bytes);
        return true;
    }
    void give_back(std::int64_t bytes) { _held -= bytes; }
    std::int64_t held() const { return _held.load(); }
    std::int64_t limit() const { return _limit; }

    std::atomic<std::int64_t> peak{0}; // the most held since the last trim

private:
    std::int64_t _limit;
    std::atomic<std::int64_t> _held{0};
};

// One request's share of the budget, given back when the last holder of its body lets go.
class BodyCharge {
public:
    BodyCharge() = default;
    BodyCharge(BodyBudget *budget, std::int64_t bytes) : _budget(budget), _bytes(bytes) {}
    BodyCharge(BodyCharge &&other) noexcept
        : _budget(std::exchange(other._budget, nullptr)), _bytes(other._bytes) {}
    BodyCharge &operator=(BodyCharge &&other) noexcept {
        if (this != &other) {
            release();
            _budget = std::exchange(other._budget, nullptr);
            _bytes = other._bytes;
        }
        return *this;
    }
    ~BodyCharge() { release(); }
    void release() {
        if (_budget)
            std::exchange(_budget, nullptr)->give_back(_bytes);
    }

private:
    BodyBudget *_budget = nullptr;
    std::int64_t _bytes = 0;
};

// A request with its share of the body budget, for as long as the request lives.
struct HeldRequest {
    Request request;
    BodyCharge charge;
};

std::int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

struct HttpServer::Impl {
    Impl(ServerOptions o, Service &s)
        : options(std::move(o)), service(s), acceptor(net::make_strand(ioc)), retry_timer(ioc) {}

    void accept();
    void on_accept(beast::error_code ec, tcp::socket socket);
    // Under sessions_mutex: the connection that has waited longest for its next request or the
    // end of its header, among those of `group` (or all if empty), or null.
    std::shared_ptr<Session> longest_waiting(const std::string &group);
    void evict(const std::shared_ptr<Session> &session);
    void forget(Session *session);
    void thread_main();
    // Once a second: hands freed memory back to the system after the memory held for
    // connections and bodies has fallen well below its peak.
    void check_memory();

    ServerOptions options;
    Service &service;
    ConnectionCaps caps;

    std::mutex sessions_mutex; // guards the tables below and the setting of stopping
    std::unordered_map<Session *, std::weak_ptr<Session>> sessions;
    std::unordered_map<std::string, int> per_client; // counted connections per client group
    int counted = 0; // connections that count against the caps (all but those being evicted)
    std::atomic<bool> stopping{false};

    RateLimitedLog refusals;
    RateLimitedLog accept_failures;
    // Requests refused for a full queue since the last summary: under overload only the first
    // of each second is logged as it is, the rest as one line with their count.
    std::atomic<long> overloads{0};
    void report_overloads();
    BodyBudget bodies;
    std::atomic<std::int64_t> peak_connections{0}; // the most counted since the last trim

    std::mutex done_mutex;
    std::condition_variable done;
    int running = 0;
    bool stopped = false;

    // Declared after the session table: destroying the io_context destroys any sessions still
    // queued in it, and they remove themselves from that table.
    net::io_context ioc;
    tcp::acceptor acceptor;
    net::steady_timer retry_timer;
    net::strand<net::io_context::executor_type> trim_strand{net::make_strand(ioc)};
    net::steady_timer trim_timer{trim_strand};
    unsigned short port = 0;
    std::vector<std::thread> threads;
    // Declared after the io_context: queued jobs hold work on it and must go first. Requests
    // that only read have workers of their own, so that they never queue behind writes that
    // wait for a lock.
    std::unique_ptr<WorkerPool> pool;
    std::unique_ptr<WorkerPool> read_pool;
    std::unique_ptr<WalCheckpointer> checkpointer; // SQLite only
};

namespace {

Response busy_response(const QString &reason) {
    Response r;
    r.status = 503;
    r.body = "Busy, try again\n";
    r.retry_after_s = 1;
    r.reason = reason;
    return r;
}

// The request's path for the log, without the query (which holds credentials).
QString path_for_log(const std::string &target) {
    const std::string path = target.substr(0, std::min(target.find('?'), std::size_t(64)));
    return QString::fromLatin1(path.data(), qsizetype(path.size()));
}

// A Transfer-Encoding that this service can read is exactly "chunked". Anything else gives the
// status to refuse it with: 400 if chunked is not the last coding (the body's length cannot be
// known), 501 for codings we do not implement in front of it.
int transfer_encoding_fault(const http::request_parser<http::string_body>::value_type &req) {
    int fields = 0;
    std::string value;
    for (const auto &field : req) {
        if (field.name() == http::field::transfer_encoding) {
            ++fields;
            value = std::string(field.value());
        }
    }
    if (fields == 0)
        return 0;
    if (fields > 1)
        return 400;
    std::vector<std::string> codings;
    for (const auto &token : http::token_list(value))
        codings.emplace_back(token);
    const auto is_chunked = [](const std::string &c) { return beast::iequals(c, "chunked"); };
    // token_list skips what is not a token, so also compare the raw text.
    std::string trimmed = value;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!trimmed.empty() && blank(trimmed.back()))
        trimmed.pop_back();
    while (!trimmed.empty() && blank(trimmed.front()))
        trimmed.erase(trimmed.begin());
    if (codings.size() == 1 && is_chunked(codings[0]) && is_chunked(trimmed))
        return req.version() >= 11 ? 0 : 400;
    if (codings.empty() || !is_chunked(codings.back()))
        return 400;
    return 501;
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket &&socket, std::string client, std::string group, HttpServer::Impl &server)
        : group(std::move(group)), _server(server), _stream(std::move(socket)),
          _client(std::move(client)) {}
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

    // Called on the session's strand to make room for another connection: closes it now if it
    // waits for a request or its header, else after the reply in progress.
    void on_evict() {
        _evicted = true;
        beast::error_code ec;
        if (_waiting)
            _stream.socket().cancel(ec);
    }

    // Steady-clock nanoseconds since when the connection waits for its next request and then
    // for the end of that request's header; 0 while busy with a request.
    std::atomic<std::int64_t> waiting_since{0};
    const std::string group; // the client group counted against the per-client cap
    bool counted = true;     // under the server's sessions_mutex

private:
    void _await_request() {
        if (_server.stopping || _evicted)
            return _close();
        if (_buffer.size() > 0)
            return _read_header();
        // Wait for the first bytes of the next request with the idle time-out; only once they
        // are here does the request count as in flight.
        _idle = true;
        _waiting = true;
        waiting_since = steady_now_ns();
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
        _waiting = true;
        if (waiting_since == 0)
            waiting_since = steady_now_ns();
        _parser.emplace();
        _parser->header_limit(HEADER_LIMIT);
        _parser->body_limit(std::uint64_t(MAX_BODY_BYTES));
        _stream.expires_after(_server.options.header_timeout);
        http::async_read_header(_stream, _buffer, *_parser,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                    self->_waiting = false;
                                    self->waiting_since = 0;
                                    self->_on_header(ec);
                                });
    }

    void _on_header(beast::error_code ec) {
        if (ec)
            return _on_read_error(ec);
        const auto &req = _parser->get();
        if (const int status = transfer_encoding_fault(req))
            return _reply_and_close(status, status == 501 ? "Transfer coding not supported\n"
                                                          : "Bad Transfer-Encoding\n");
        // The body's room is taken before any of it is read (the parser reserves a body's
        // Content-Length as it starts on it).
        const std::int64_t body_bytes =
            _parser->content_length() ? std::int64_t(*_parser->content_length())
                                      : (_parser->chunked() ? std::int64_t(MAX_BODY_BYTES) : 0);
        if (body_bytes > 0) {
            if (!_server.bodies.take(body_bytes)) {
                _server.refusals.log(
                    QStringLiteral("%1 refused: request bodies of %2 bytes held, the most at once")
                        .arg(QString::fromStdString(_client),
                             QString::number(_server.bodies.held())));
                return _reply_and_close(503, "Busy, try again\n", true);
            }
            _charge = BodyCharge(&_server.bodies, body_bytes);
        }
        _stream.expires_after(_server.options.body_timeout);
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
        if (ec == http::error::buffer_overflow)
            return _reply_and_close(400, "Chunk-size line or trailer too long\n");
        const bool http_fault =
            ec.category() == http::make_error_code(http::error::bad_target).category();
        if (http_fault && ec != http::error::end_of_stream && ec != http::error::partial_message)
            return _reply_and_close(400, "Malformed request\n");
        _close(); // the peer went away or timed out
    }

    void _handle() {
        _timer.start();
        auto &req = _parser->get();
        HeldRequest held{Request{std::string(req.method_string()), std::string(req.target()),
                                 std::move(req.body()), _client},
                         std::move(_charge)};
        if (std::optional<Response> quick = _server.service.answer_without_store(held.request))
            return _reply(std::move(*quick), held.request);
        // The database work runs on a worker; the answer comes back to this connection's
        // strand. The tracked executor keeps the network threads running until it has. Should
        // the database hold the worker past the deadline, the timer answers first and the
        // worker's late answer is dropped.
        const auto deadline = std::chrono::steady_clock::now() + _server.options.deadline;
        auto back = net::prefer(_stream.get_executor(), net::execution::outstanding_work.tracked);
        auto shared = std::make_shared<HeldRequest>(std::move(held));
        auto answered = std::make_shared<bool>(false); // only touched on this strand
        _deadline_timer.expires_at(deadline + DEADLINE_MARGIN);
        _deadline_timer.async_wait(
            [self = shared_from_this(), shared, answered](beast::error_code ec) {
                if (ec || std::exchange(*answered, true))
                    return;
                self->_reply(busy_response(QStringLiteral("no answer from the database by the "
                                                          "deadline")),
                             shared->request);
            });
        WorkerPool &pool =
            Service::only_reads(shared->request) ? *_server.read_pool : *_server.pool;
        const bool queued = pool.submit(deadline, [self = shared_from_this(), back, shared,
                                                   answered](Store *store) {
            Response out =
                store ? self->_server.service.handle(shared->request, *store)
                      : busy_response(QStringLiteral("deadline passed while waiting for a worker"));
            net::post(back, [self, shared, answered, out = std::move(out)]() mutable {
                if (std::exchange(*answered, true))
                    return;
                self->_deadline_timer.cancel();
                self->_reply(std::move(out), shared->request);
            });
        });
        if (!queued) {
            *answered = true;
            _deadline_timer.cancel();
            _reply(busy_response(QStringLiteral("all workers busy and the queue full")),
                   shared->request, true);
        }
    }

    void _reply(Response out, const Request &request, bool overload = false) {
        const auto &req = _parser->get();
        _keep_alive = req.keep_alive() && !_server.stopping && !_evicted;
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
        const bool summed_up = overload && _server.overloads.fetch_add(1) > 0;
        if ((_server.options.log_requests || out.status >= 500) && !summed_up) {
            // One arg() call: text from the client (the path) is never read as a format.
            QString line = QStringLiteral("%1 %2 %3 %4 %5 ms")
                               .arg(QString::fromStdString(_client),
                                    QString::fromLatin1(request.method.data(),
                                                        qsizetype(request.method.size())),
                                    path_for_log(request.target), QString::number(out.status),
                                    QString::number(_timer.elapsed()));
            if (!out.user.isEmpty())
                line += QStringLiteral(" user=") + out.user;
            if (out.status >= 500)
                line += QStringLiteral(" reason: ") +
                        (out.reason.isEmpty() ? QStringLiteral("unknown") : out.reason);
            log_line(line);
        }
        _parser.reset();
        _write(false);
    }

    // A request that could not be read in full: answer, then close without reading on, after
    // giving the peer a moment to see the answer.
    void _reply_and_close(int status, const char *body, bool retry = false) {
        _keep_alive = false;
        _response.emplace(http::status(status), 11);
        _response->set(http::field::server, "varnisk-cloud");
        _response->set(http::field::content_type, "text/plain; charset=utf-8");
        if (retry)
            _response->set(http::field::retry_after, "1");
        _response->body() = body;
        _response->keep_alive(false);
        _response->prepare_payload();
        if (_server.options.log_requests)
            log_line(QStringLiteral("%1 - - %2")
                         .arg(QString::fromStdString(_client), QString::number(status)));
        _parser.reset();
        _charge.release();
        _write(true);
    }

    void _write(bool linger) {
        _stream.expires_after(_server.options.write_timeout);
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
        _parser.reset();
        _charge.release();
        beast::error_code ec;
        _stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        _stream.close();
    }

    HttpServer::Impl &_server;
    beast::tcp_stream _stream;
    net::steady_timer _deadline_timer{_stream.get_executor()};
    beast::flat_buffer _buffer{READ_BUFFER_LIMIT};
    std::optional<http::request_parser<http::string_body>> _parser;
    BodyCharge _charge; // the room of the body being read
    std::optional<http::response<http::string_body>> _response;
    std::string _client;
    QElapsedTimer _timer;
    bool _idle = false;    // waiting for the first bytes of a request
    bool _waiting = false; // waiting for a request or the end of its header
    bool _evicted = false;
    bool _keep_alive = false;
    std::size_t _drained = 0;
};

} // namespace

void HttpServer::Impl::accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        on_accept(ec, std::move(socket));
    });
}

std::shared_ptr<Session> HttpServer::Impl::longest_waiting(const std::string &group) {
    // Only raw pointers while scanning: dropping what may be the last reference to a session
    // would destroy it here, and it would take this mutex again.
    const std::weak_ptr<Session> *oldest = nullptr;
    std::int64_t oldest_since = 0;
    for (auto &[ptr, weak] : sessions) {
        if (!ptr->counted || (!group.empty() && ptr->group != group))
            continue;
        const std::int64_t since = ptr->waiting_since.load();
        if (since != 0 && (!oldest || since < oldest_since)) {
            oldest = &weak;
            oldest_since = since;
        }
    }
    return oldest ? oldest->lock() : nullptr;
}

void HttpServer::Impl::evict(const std::shared_ptr<Session> &session) {
    // Under sessions_mutex: from now on it no longer counts against the caps.
    session->counted = false;
    --counted;
    if (--per_client[session->group] == 0)
        per_client.erase(session->group);
    net::post(session->executor(), [session] { session->on_evict(); });
}

void HttpServer::Impl::on_accept(beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open())
        return;
    if (ec) {
        // Out of descriptors or the like: pause a little instead of spinning.
        accept_failures.log(QStringLiteral("cannot accept a connection: %1")
                                .arg(QString::fromLocal8Bit(ec.message().c_str())));
        retry_timer.expires_after(std::chrono::milliseconds(100));
        retry_timer.async_wait([this](beast::error_code) {
            net::dispatch(acceptor.get_executor(), [this] {
                if (acceptor.is_open())
                    accept();
            });
        });
        return;
    }
    beast::error_code peer_ec;
    const tcp::endpoint peer = socket.remote_endpoint(peer_ec);
    const std::string client = peer_ec ? std::string("?") : peer.address().to_string();
    const std::string group = peer_ec ? client : client_group(peer.address());

    std::shared_ptr<Session> session;
    // Released after the lock: one of them may be the last reference to its session.
    std::shared_ptr<Session> evicted[2];
    QString refusal;
    {
        std::lock_guard lock(sessions_mutex);
        bool room = !stopping;
        const auto found = per_client.find(group);
        if (room && found != per_client.end() && found->second >= caps.per_client) {
            if ((evicted[0] = longest_waiting(group)))
                evict(evicted[0]);
            else {
                room = false;
                refusal = QStringLiteral("%1 connections from this client").arg(caps.per_client);
            }
        }
        if (room && counted >= caps.overall) {
            if ((evicted[1] = longest_waiting({})))
                evict(evicted[1]);
            else {
                room = false;
                refusal = QStringLiteral("%1 connections in all").arg(caps.overall);
            }
        }
        if (room) {
            session = std::make_shared<Session>(std::move(socket), client, group, *this);
            sessions.emplace(session.get(), session);
            ++counted;
            ++per_client[group];
            raise_to(peak_connections, counted);
        }
    }
    if (session) {
        session->start();
    } else {
        if (!stopping)
            refusals.log(QStringLiteral("%1 refused: %2, none waiting")
                             .arg(QString::fromStdString(client), refusal));
        socket.close(ec);
    }
    accept();
}

void HttpServer::Impl::check_memory() {
    trim_timer.expires_after(TRIM_CHECK_INTERVAL);
    trim_timer.async_wait([this](beast::error_code ec) {
        if (ec || stopping)
            return;
        int now_counted = 0;
        {
            std::lock_guard lock(sessions_mutex);
            now_counted = counted;
        }
        // A connection holds at most its read buffer and the parsed header besides its body.
        constexpr std::int64_t PER_CONNECTION = std::int64_t(READ_BUFFER_LIMIT + HEADER_LIMIT);
        const std::int64_t peak = peak_connections.load() * PER_CONNECTION + bodies.peak.load();
        const std::int64_t now = now_counted * PER_CONNECTION + bodies.held();
        if (peak - now >= TRIM_AFTER_BYTES) {
#ifdef __GLIBC__
            ::malloc_trim(0);
#endif
            peak_connections = now_counted;
            bodies.peak = bodies.held();
        }
        report_overloads();
        check_memory();
    });
}

void HttpServer::Impl::report_overloads() {
    const long refused = overloads.exchange(0);
    if (refused > 1)
        log_line(QString::number(refused - 1) +
                 QStringLiteral(" more requests answered 503 within a second, reason: all workers "
                                "busy and the queue full"));
}

void HttpServer::Impl::forget(Session *session) {
    std::lock_guard lock(sessions_mutex);
    sessions.erase(session);
    if (session->counted) {
        --counted;
        if (--per_client[session->group] == 0)
            per_client.erase(session->group);
    }
}

void HttpServer::Impl::thread_main() {
    for (;;) {
        try {
            ioc.run();
            break;
        } catch (const std::exception &e) {
            log_line(
                QStringLiteral("unexpected failure: %1").arg(QString::fromLocal8Bit(e.what())));
        }
    }
    std::lock_guard lock(done_mutex);
    --running;
    done.notify_all();
}

HttpServer::HttpServer(ServerOptions options, Service &service)
    : _impl(std::make_unique<Impl>(std::move(options), service)) {}

HttpServer::~HttpServer() { stop(); }

unsigned short HttpServer::port() const { return _impl->port; }

int HttpServer::max_connections() const { return _impl->caps.overall; }

int HttpServer::max_connections_per_client() const { return _impl->caps.per_client; }

int HttpServer::connections() const {
    std::lock_guard lock(_impl->sessions_mutex);
    return _impl->counted;
}

bool HttpServer::start(QString *error) {
    Impl &s = *_impl;
    // SQLite takes one write at a time: its writes go through one connection, whose pages
    // then stay cached from one write to the next (a connection drops its whole cache when
    // another one has written). Its checkpoints are left to a thread of their own, off the
    // saves' path.
    const bool sqlite = !is_postgresql_uri(s.options.db_path);
    const int workers = sqlite ? 1 : std::max(1, s.options.workers);
    const int read_workers = std::max(1, s.options.read_workers);
    const int busy_ms = int(std::max<qint64>(1, s.options.deadline.count()));
    WorkerPool::StoreFactory open = s.options.open_store;
    const bool own_checkpoints = !open && sqlite;
    if (!open) {
        const Store::Checkpoints checkpoints =
            own_checkpoints ? Store::Checkpoints::ELSEWHERE : Store::Checkpoints::AUTOMATIC;
        open = [path = s.options.db_path, busy_ms, checkpoints] {
            return std::make_unique<Store>(path, busy_ms, checkpoints);
        };
    }
    {
        // Fail before listening if the database cannot be used.
        const std::unique_ptr<Store> probe = open();
        if (!probe || !probe->is_open()) {
            *error = QStringLiteral("cannot open the database %1: %2")
                         .arg(db_location_for_log(s.options.db_path),
                              probe ? probe->error() : QString());
            return false;
        }
    }
    if (own_checkpoints) {
        s.checkpointer = std::make_unique<WalCheckpointer>(s.options.db_path, busy_ms);
        QString why;
        if (!s.checkpointer->start(&why)) {
            *error = QStringLiteral("cannot open the database %1: %2")
                         .arg(db_location_for_log(s.options.db_path), why);
            return false;
        }
    }
    s.bodies.set_limit(std::max<std::int64_t>(std::int64_t(MAX_BODY_BYTES), s.options.body_budget));
    s.caps = derive_connection_caps(
        descriptor_limit(),
        RESERVED_DESCRIPTORS + DESCRIPTORS_PER_WORKER * (workers + read_workers),
        s.options.max_connections, s.options.max_connections_per_client);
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
        *error =
            QStringLiteral("cannot listen on %1:%2: %3")
                .arg(QString::fromStdString(s.options.address), QString::number(s.options.port),
                     QString::fromLocal8Bit(ec.message().c_str()));
        return false;
    }
    s.port = s.acceptor.local_endpoint().port();
    const std::size_t queue_limit = std::size_t(std::max(1, s.options.queue_limit));
    s.pool = std::make_unique<WorkerPool>(workers, queue_limit, open);
    s.read_pool = std::make_unique<WorkerPool>(read_workers, queue_limit, std::move(open));
    s.pool->start();
    s.read_pool->start();
    s.accept();
    s.check_memory();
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
    net::post(s.trim_strand, [&s] {
        s.trim_timer.cancel();
        s.report_overloads();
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
    s.pool->stop();
    s.read_pool->stop();
    if (s.checkpointer)
        s.checkpointer->stop();
    s.stopped = true;
}

} // namespace varnisk_cloud
