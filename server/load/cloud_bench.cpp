// Throughput of varnisk-cloud against baselines on the same HTTP stack (Boost.Beast, the same
// number of network threads), in one run, over loopback only. Every client opens a fresh
// connection per request, as the editor does. For each number of clients it measures:
//
//   minimal    a server that answers every request with a constant body
//   db floor   the same server, answering after one trivial query ("SELECT 1") on a connection
//              of its own pool of as many connections as the service has database workers:
//              the floor that the database itself sets
//   health     GET /health (no database)
//   ready      GET /ready: the service's own stack with the same trivial query
//   save+list  POST /save-level then GET /get-level-list, in turn (each request counts)
//   list       GET /get-level-list of an account with 10 levels
//   get        GET /get-level by the part after "/", as the editor asks
//
// and prints requests per second and the ratios to the minimal server and to the db floor: the
// median of --rounds rounds, each round measuring every row once in turn, so that a passing
// disturbance of the machine touches all rows alike. Bounded in time (--seconds per
// measurement, --rounds at most 9) and in clients (at most 500).
//
//   varnisk-cloud-bench [--clients 50,200] [--seconds 2] [--rounds 3] [--db PATH]
//                       [--threads N] [--workers N]

#include "credentials.h"
#include "http_fetch.h"
#include "http_server.h"
#include "minimal_server.h"
#include "service.h"
#include "store.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace varnisk_cloud;
using namespace varnisk_cloud_bench;
using cloud_test::encode;
using cloud_test::http_fetch;

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr int LEVELS_PER_USER = 10;

// One request to send; save+list alternates between two.
struct Script {
    // Sent in order and then from the start again. The list must not be empty, since Client takes
    // an index modulo its size.
    std::vector<std::string> requests; // raw HTTP/1.1 requests, one connection each
};

// The blank line ends the header. Content-Length counts bytes, not characters, which matters for
// the "ö" in the level texts.
std::string raw_request(const char *method, const QByteArray &target, const QByteArray &body = {}) {
    std::string r = std::string(method) + ' ' + target.toStdString() +
                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    // Compared as a std::string because == on two char pointers would compare addresses.
    if (std::string(method) == "POST")
        r += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
             std::to_string(body.size()) + "\r\n";
    return r + "\r\n" + body.toStdString();
}

// Atomic because the handlers of different clients run on two threads at once.
struct Counts {
    std::atomic<long> ok{0};
    std::atomic<long> failed{0};
};

// One client: connect, send, read the reply, close, repeat until the end time.
class Client : public std::enable_shared_from_this<Client> {
public:
    // The context, the script and the counts are held by reference and must outlive the client;
    // measure() guarantees this by returning only after both of its threads have run out of work.
    Client(net::io_context &ioc, tcp::endpoint endpoint, const Script &script,
           std::chrono::steady_clock::time_point end, Counts &counts)
        : _ioc(ioc), _endpoint(endpoint), _script(script), _end(end), _counts(counts),
          _stream(std::nullopt) {}

    // Starts one request and returns at once; the rest happens in nested handlers, each holding a
    // shared pointer that keeps the client alive. Once the end time has passed nothing new is
    // started, the last pointer goes and the client is destroyed. The client must therefore be
    // owned by a shared_ptr before this is called.
    void run() {
        if (std::chrono::steady_clock::now() >= _end)
            return;
        _stream.emplace(_ioc);
        // One deadline covers connecting, writing and reading together, as it is not renewed
        // between them. A server that hangs costs a client 10 seconds at most per request, after
        // which the pending step ends with an error.
        _stream->expires_after(std::chrono::seconds(10));
        _stream->async_connect(_endpoint, [self = shared_from_this()](beast::error_code ec) {
            if (ec)
                return self->_done(false);
            // The counter moves on only after a successful connect, so a failed connect does not
            // use up a request. The buffer below refers to the script's own string without copying
            // it.
            const std::string &request =
                self->_script.requests[self->_next++ % self->_script.requests.size()];
            net::async_write(
                *self->_stream, net::buffer(request), [self](beast::error_code ec, std::size_t) {
                    if (ec)
                        return self->_done(false);
                    // A parser takes a single message, so each reply gets a new one, and the
                    // buffer is emptied of anything left from the previous connection.
                    self->_parser.emplace();
                    self->_buffer.clear();
                    http::async_read(*self->_stream, self->_buffer, *self->_parser,
                                     [self](beast::error_code ec, std::size_t) {
                                         // Counts as success only if the whole reply arrived and
                                         // its status is 200.
                                         self->_done(!ec && self->_parser->get().result() ==
                                                                http::status::ok);
                                     });
                });
        });
    }

private:
    // Results that arrive after the end time are dropped, good or bad: with a 2 s run, a reply at
    // 2.01 s counts nowhere. That is why measure() may divide by the nominal duration.
    void _done(bool ok) {
        if (std::chrono::steady_clock::now() < _end)
            ++(ok ? _counts.ok : _counts.failed);
        // The overload with an error code does not throw; a failed close is ignored, since run()
        // makes a new stream anyway.
        beast::error_code ec;
        _stream->socket().close(ec);
        // Not a deep recursion: run() only starts an asynchronous connect, whose handler is called
        // later from the io_context.
        run();
    }

    net::io_context &_ioc;
    tcp::endpoint _endpoint;
    const Script &_script;
    std::chrono::steady_clock::time_point _end;
    Counts &_counts;
    std::optional<beast::tcp_stream> _stream;
    beast::flat_buffer _buffer;
    std::optional<http::response_parser<http::string_body>> _parser;
    std::size_t _next = 0;
};

// The rate counts successful requests alone; failures are an absolute number.
struct Result {
    double per_second = 0;
    long failed = 0;
};

// `clients` clients, each with its own script, for `seconds`; two client threads.
Result measure(unsigned short port, const std::vector<Script> &scripts, int clients,
               double seconds) {
    net::io_context ioc;
    Counts counts;
    const auto start = std::chrono::steady_clock::now();
    // Converted to whole milliseconds, so fractions of a second work: 0.2 becomes 200 ms. The end
    // is fixed before the first client starts and is the same for all.
    const auto end = start + std::chrono::milliseconds(qint64(seconds * 1000));
    const tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), port);
    std::vector<std::shared_ptr<Client>> all;
    for (int c = 0; c < clients; ++c) {
        // Scripts are dealt out in turn. A list with one script serves all clients; with one
        // script per account, each client gets its own, and a smaller run uses the first accounts.
        all.push_back(std::make_shared<Client>(
            ioc, endpoint, scripts[std::size_t(c) % scripts.size()], end, counts));
        all.back()->run();
    }
    // From here on the pending handlers alone keep the clients alive.
    all.clear();
    // The clients have already queued their connects, so neither thread finds the context without
    // work at the start. Both calls return when the last client has stopped.
    std::thread helper([&ioc] { ioc.run(); });
    ioc.run();
    helper.join();
    Result r;
    r.per_second = double(counts.ok) / seconds;
    r.failed = counts.failed;
    return r;
}

// The number makes the texts differ between accounts and levels: client 3, level 4 has 304 at the
// end of each row. This holds while level numbers stay below 100.
QByteArray level_text(int client, int level) {
    QByteArray text;
    for (int r = 0; r < 12; ++r)
        text +=
            QByteArray("R..ö.R").repeated(5) + QByteArray::number(client * 100 + level) + "\r\n";
    return text + "arrows=3\n";
}

// arg() replaces both markers: level 3 is "pack 3/Höhle #3". The slash, the space, the "#" and the
// umlaut are why callers encode the name.
QString level_name(int level) { return QStringLiteral("pack %1/Höhle #%1").arg(level); }

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption clients_opt(QStringLiteral("clients"),
                                         QStringLiteral("Client counts, comma-separated."),
                                         QStringLiteral("list"), QStringLiteral("50,200"));
    const QCommandLineOption seconds_opt(QStringLiteral("seconds"),
                                         QStringLiteral("Seconds per measurement (at most 30)."),
                                         QStringLiteral("s"), QStringLiteral("2"));
    const QCommandLineOption rounds_opt(QStringLiteral("rounds"),
                                        QStringLiteral("Rounds; the median counts (at most 9)."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption db_opt(
        QStringLiteral("db"),
        QStringLiteral("Database for the service (default: a new file in a temporary folder)."),
        QStringLiteral("db"));
    const QCommandLineOption threads_opt(QStringLiteral("threads"),
                                         QStringLiteral("Network threads of both servers."),
                                         QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption workers_opt(QStringLiteral("workers"),
                                         QStringLiteral("Database workers of the service."),
                                         QStringLiteral("n"), QStringLiteral("8"));
    parser.addOptions({clients_opt, seconds_opt, rounds_opt, db_opt, threads_opt, workers_opt});
    parser.process(app);
    // Text that is no number converts to 0 and is raised to 1, so "50,,9000" gives 50, 1 and 500.
    // Splitting yields at least one part, so the list is never empty and max_element below has
    // something to point to.
    std::vector<int> client_counts;
    for (const QString &part : parser.value(clients_opt).split(QLatin1Char(',')))
        client_counts.push_back(std::clamp(part.toInt(), 1, 500));
    const double seconds = std::clamp(parser.value(seconds_opt).toDouble(), 0.2, 30.0);
    const int threads = std::clamp(parser.value(threads_opt).toInt(), 1, 64);
    const int rounds = std::clamp(parser.value(rounds_opt).toInt(), 1, 9);
    const int max_clients = *std::max_element(client_counts.begin(), client_counts.end());

    QTemporaryDir dir;
    const QString db =
        parser.isSet(db_opt) ? parser.value(db_opt) : dir.filePath(QStringLiteral("bench.sqlite"));
    QString error;
    Service service;
    ServerOptions options;
    // Port 0 lets the system pick a free port; server.port() tells which one it was.
    options.port = 0;
    options.db_path = db;
    options.threads = threads;
    options.workers = std::clamp(parser.value(workers_opt).toInt(), 1, 256);
    options.log_requests = false;
    options.max_connections_per_client = 0;
    HttpServer server(options, service);
    // The path is prepared before the service opens it; if that fails, the start is not attempted
    // and the error is that of the first step.
    if (!Store::prepare_path(db, &error) || !server.start(&error)) {
        out << "cannot start the service: " << error << '\n';
        return 1;
    }
    MinimalServer minimal(threads);
    const std::optional<DbLocation> location = parse_db_location(db, &error);
    if (!location) {
        out << "cannot read the database location: " << error << '\n';
        return 1;
    }
    auto pool = std::make_unique<QueryPool>(*location, options.workers);
    // Checked before the pool is moved into the server below, which leaves this pointer null.
    if (!pool->error().isEmpty()) {
        out << "cannot open the db floor's connections: " << pool->error() << '\n';
        return 1;
    }
    MinimalServer floor(threads, std::move(pool));

    // One account per client, each with LEVELS_PER_USER levels.
    std::vector<Script> health(1), ready(1), save_list, list, get;
    health[0].requests.push_back(raw_request("GET", "/health"));
    ready[0].requests.push_back(raw_request("GET", "/ready"));
    {
        // Opened on the service's own database to issue link codes directly; the block closes it
        // before any measurement begins.
        Store store(db);
        for (int c = 0; c < max_clients; ++c) {
            // Each account is made as a user would link one: a code valid for 15 minutes is
            // issued, then exchanged over HTTP for the user id, which comes back as the reply's
            // body.
            const std::optional<QString> code =
                issue_link_code(store, QDateTime::currentMSecsSinceEpoch(), 15 * 60 * 1000, &error);
            const cloud_test::HttpReply r =
                code ? http_fetch(server.port(), "GET",
                                  "/get-user?game=varnisk&code=" + encode(*code))
                     : cloud_test::HttpReply{};
            if (r.status != 200) {
                out << "cannot link client " << c << '\n';
                return 1;
            }
            const QByteArray user = "game=varnisk&user_id=" + encode(QString::fromUtf8(r.body));
            Script s, l, g;
            for (int level = 0; level < LEVELS_PER_USER; ++level) {
                // The same target serves the set-up save and the measured one. The measured text
                // is one number further on: level 3 of client 2 is set up with 203 and later saved
                // with 204.
                const QByteArray save =
                    "/save-level?" + user + "&level_name=" + encode(level_name(level));
                if (http_fetch(server.port(), "POST", save, level_text(c, level)).status != 200) {
                    out << "cannot save a level for client " << c << '\n';
                    return 1;
                }
                s.requests.push_back(raw_request("POST", save, level_text(c, level + 1)));
                s.requests.push_back(raw_request("GET", "/get-level-list?" + user));
                // Takes the part after the last slash, so "pack 3/Höhle #3" is asked for as "Höhle
                // #3".
                g.requests.push_back(raw_request(
                    "GET", "/get-level?" + user + "&level_name=" +
                               encode(level_name(level).section(QLatin1Char('/'), -1))));
            }
            l.requests.push_back(raw_request("GET", "/get-level-list?" + user));
            save_list.push_back(std::move(s));
            list.push_back(std::move(l));
            get.push_back(std::move(g));
        }
    }
    // Both baselines receive the same request bytes as the health row, so differences come from
    // the answering side.
    const std::vector<Script> constant{Script{{raw_request("GET", "/health")}}};

    out << "varnisk-cloud against a constant-body server on the same HTTP stack, " << threads
        << " network threads, " << options.workers << " database workers, " << seconds
        << " s per row, median of " << rounds << " rounds, one connection per request, database "
        << (parser.isSet(db_opt) ? db : QStringLiteral("SQLite in a temporary folder")) << "\n\n";
    out << "| clients | requests   | requests/s | of minimal | of db floor | failed |\n";
    out << "|--------:|------------|-----------:|-----------:|------------:|-------:|\n";
    // Shows the heading before the long wait: with the defaults, one client count takes 7 rows × 3
    // rounds × 2 s = 42 s.
    out.flush();
    // The order must match the indexes of runs below; rows 0 and 1 are also the bases of the two
    // ratio columns.
    const char *names[] = {"minimal", "db floor", "health", "ready", "save+list", "list", "get"};
    for (const int clients : client_counts) {
        std::vector<std::vector<Result>> runs(std::size(names));
        for (int round = 0; round < rounds; ++round) {
            runs[0].push_back(measure(minimal.port(), constant, clients, seconds));
            runs[1].push_back(measure(floor.port(), constant, clients, seconds));
            runs[2].push_back(measure(server.port(), health, clients, seconds));
            runs[3].push_back(measure(server.port(), ready, clients, seconds));
            runs[4].push_back(measure(server.port(), save_list, clients, seconds));
            runs[5].push_back(measure(server.port(), list, clients, seconds));
            runs[6].push_back(measure(server.port(), get, clients, seconds));
        }
        // Takes a copy, so sorting leaves the runs as they were. Of 3 rounds it picks the second,
        // of 4 the third, the upper of the two middle ones. The failures are summed over all
        // rounds, so that trouble in a round that is not the median still shows.
        const auto median = [](std::vector<Result> r) {
            long failed = 0;
            for (const Result &x : r)
                failed += x.failed;
            std::sort(r.begin(), r.end(),
                      [](const Result &a, const Result &b) { return a.per_second < b.per_second; });
            Result m = r[r.size() / 2];
            m.failed = failed;
            return m;
        };
        const Result base = median(runs[0]);
        const Result db_floor = median(runs[1]);
        // 9000 requests per second against 12000 gives 0.75. A base that answered nothing gives 0
        // instead of a division by zero.
        const auto ratio = [](const Result &r, const Result &to, int width) {
            return QString::number(to.per_second > 0 ? r.per_second / to.per_second : 0, 'f', 2)
                .rightJustified(width);
        };
        for (std::size_t k = 0; k < std::size(names); ++k) {
            const Result r = median(runs[k]);
            out << "| " << QString::number(clients).rightJustified(7) << " | "
                << QString::fromLatin1(names[k]).leftJustified(10) << " | "
                << QString::number(r.per_second, 'f', 0).rightJustified(10) << " | "
                << ratio(r, base, 10) << " | " << ratio(r, db_floor, 11) << " | "
                << QString::number(r.failed).rightJustified(6) << " |\n";
        }
        out.flush();
    }
    // Stopped while the service object and the temporary folder with the database still exist;
    // both go when main() ends.
    server.stop();
    return 0;
}
