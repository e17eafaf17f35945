// The service under hostile traffic, over real sockets on loopback: transfer codings that would
// let a body pass as a second request, a database locked by another connection, a flood of slow
// clients, the connection caps, and what reaches the log.

#include "connection_limits.h"
#include "credentials.h"
#include "http_fetch.h"
#include "log.h"
#include "server_fixture.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace cloud_test;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Opens a loopback connection (from `source` if given) on `ioc`.
std::unique_ptr<tcp::socket> connect_to(net::io_context &ioc, unsigned short port,
                                        const char *source = nullptr) {
    // The socket is owned here until the connection stands. If open, bind or connect fails, the
    // caller gets nullptr and the half-made socket is closed on return, so callers check the
    // pointer before using it.
    auto socket = std::make_unique<tcp::socket>(ioc);
    boost::system::error_code ec;
    socket->open(tcp::v4(), ec);
    // Binding to port 0 fixes only the source address and leaves the port to the system. That is
    // how one process can appear to the server as several clients. A failed bind leaves ec set,
    // which skips the connect below.
    if (source)
        socket->bind({net::ip::make_address(source), 0}, ec);
    if (!ec)
        socket->connect({net::ip::make_address("127.0.0.1"), port}, ec);
    return ec ? nullptr : std::move(socket);
}

// Reads until the peer closes the connection or `timeout` passes; *closed tells which.
QByteArray read_until_closed(tcp::socket &socket, std::chrono::milliseconds timeout, bool *closed) {
    QByteArray received;
    *closed = false;
    std::array<char, 4096> chunk{};
    // The handler starts the next read through this variable, so it has to be a named
    // std::function that the lambda can refer to. It captures the locals by reference, so no read
    // may still be pending when the function returns.
    std::function<void()> next;
    next = [&] {
        socket.async_read_some(
            net::buffer(chunk), [&](boost::system::error_code ec, std::size_t n) {
                // Bytes are added before the error is looked at. With an error n is 0, so this
                // appends nothing then.
                received.append(chunk.data(), qsizetype(n));
                if (ec) {
                    *closed = ec != net::error::operation_aborted; // not our own time-out
                    return;
                }
                next();
            });
    };
    next();
    // The reads run on the io_context the socket was made with, so the caller passes none. The
    // cast holds because connect_to builds its sockets directly on an io_context.
    auto &ioc = static_cast<net::io_context &>(socket.get_executor().context());
    // An io_context that has run out of work stays stopped, and run_for would then return at once.
    // Tests read several sockets in turn on one context, so it is restarted before each run.
    ioc.restart();
    // Returns early once the peer closes, because no read is pending then. Only a connection that
    // stays open uses up the whole timeout.
    ioc.run_for(timeout);
    if (!*closed) {
        boost::system::error_code ec;
        // Ends the pending read with operation_aborted, which leaves *closed false. The short run
        // after it lets that handler finish while the locals it refers to still exist. The socket
        // itself stays open, so a caller can go on using it.
        socket.cancel(ec);
        ioc.restart();
        ioc.run_for(std::chrono::milliseconds(100));
    }
    return received;
}

// Sends the bytes on a fresh connection and returns everything the server sends back before it
// closes the connection (at most `timeout`).
QByteArray exchange(unsigned short port, const QByteArray &bytes, bool *closed,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    net::io_context ioc;
    const auto socket = connect_to(ioc, port);
    // Without a connection *closed is left as it was, so callers set it to false beforehand.
    if (!socket)
        return {};
    boost::system::error_code ec;
    // The write error is ignored on purpose: a server that rejects the head may close before it
    // has taken all the bytes, and what counts is the reply read next. The timeout covers only
    // that reading.
    net::write(*socket, net::buffer(bytes.constData(), std::size_t(bytes.size())), ec);
    return read_until_closed(*socket, timeout, closed);
}

int first_status(const QByteArray &reply) {
    return reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : 0;
}

// The saves answered 503 that a log tells of: each in a line of its own, or counted in a line
// that sums up refusals for a full queue. The first of the pair, then the second.
std::pair<int, int> logged_save_503s(const QByteArray &log) {
    int lines = 0, summed = 0;
    for (const QByteArray &line : log.split('\n')) {
        const qsizetype more = line.indexOf(" more requests answered 503");
        if (more >= 0)
            summed += line.left(more).split(' ').last().toInt();
        else if (line.contains("/save-level 503"))
            ++lines;
    }
    return {lines, summed};
}

// Collects the log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        // The sink belongs to the whole process and keeps a pointer to this object. Lines can come
        // from the server's threads while the test thread reads them, hence the mutex.
        varnisk_cloud::set_log_sink([this](const QByteArray &line) {
            std::lock_guard lock(_mutex);
            _lines += line;
        });
    }
    // Takes the sink away in the destructor body, before the members are destroyed, so that later
    // lines are not sent to a buffer that is gone.
    ~LogCapture() { varnisk_cloud::set_log_sink({}); }
    // Returns a copy of everything captured since construction and clears nothing, so counts made
    // on it cover the object's whole life.
    QByteArray text() {
        std::lock_guard lock(_mutex);
        return _lines;
    }

private:
    std::mutex _mutex;
    QByteArray _lines;
};

} // namespace

class TestCloudNetwork : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;

    QString _db() const { return _dir->filePath(QStringLiteral("cloud.sqlite")); }

private Q_SLOTS:
    void init() { _dir = std::make_unique<QTemporaryDir>(); }
    // Runs after the test function has returned, so its local TestServer is already destroyed when
    // the directory with the database is deleted.
    void cleanup() { _dir.reset(); }

    // A request the server cannot delimit must be answered and the connection closed, so that
    // its body is never read as a request of its own.
    void unreadable_requests_are_answered_and_the_connection_closed_data() {
        QTest::addColumn<QByteArray>("head"); // {T} stands for the save's target
        QTest::addColumn<int>("status");
        const auto te = [](const char *coding) {
            return "POST {T} HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + QByteArray(coding) +
                   "\r\n\r\n";
        };
        QTest::newRow("xchunked") << te("xchunked") << 400;
        QTest::newRow("gzip") << te("gzip") << 400;
        QTest::newRow("chunked, identity") << te("chunked, identity") << 400;
        QTest::newRow("gzip, chunked") << te("gzip, chunked") << 501;
        QTest::newRow("chunked twice")
            << QByteArray("POST {T} HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n")
            << 400;
        QTest::newRow("chunked in HTTP/1.0")
            << QByteArray("POST {T} HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n") << 400;
        QTest::newRow("header over 16 KiB")
            << "POST {T} HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(17 * 1024, 'p') +
                   "\r\nContent-Length: 5\r\n\r\n"
            << 431;
        QTest::newRow("Content-Length over 64 KiB")
            << QByteArray("POST {T} HTTP/1.1\r\nHost: x\r\nContent-Length: 70000\r\n\r\n") << 413;
        QTest::newRow("two Content-Lengths")
            << QByteArray("POST {T} HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                          "Content-Length: 7\r\n\r\n")
            << 400;
        QTest::newRow("broken request line") << QByteArray("POST {T} HTTP/x\r\n\r\n") << 400;
    }
    void unreadable_requests_are_answered_and_the_connection_closed() {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        TestServer server(_db());
        QVERIFY(server.started());
        const QString user = server.link();
        QCOMPARE(server.post(for_level("/save-level", user, QStringLiteral("Kept")), "kept").status,
                 200);
        // What follows the head: an empty chunked body, then a request to delete the kept level.
        const QByteArray smuggled = "0\r\n\r\nGET " +
                                    for_level("/delete-level", user, QStringLiteral("Kept")) +
                                    " HTTP/1.1\r\nHost: x\r\n\r\n";
        head.replace("{T}", for_level("/save-level", user, QStringLiteral("New")));
        bool closed = false;
        const QByteArray reply = exchange(server.port(), head + smuggled, &closed);
        QCOMPARE(first_status(reply), status);
        QCOMPARE(reply.count("HTTP/1.1 "), 1);
        QVERIFY(closed);
        const HttpReply list = server.get("/get-level-list?game=varnisk&user_id=" + encode(user));
        QCOMPARE(list.body, QByteArray("Kept\n"));
    }

    void chunked_bodies_are_read() {
        TestServer server(_db());
        QVERIFY(server.started());
        const QString user = server.link();
        const QByteArray request =
            "POST " + for_level("/save-level", user, QStringLiteral("Chunks")) +
            " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\nConnection: close\r\n\r\n"
            "5\r\nRR\r\nR\r\n3\r\n..R\r\n0\r\n\r\n";
        bool closed = false;
        QCOMPARE(first_status(exchange(server.port(), request, &closed)), 200);
        QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("Chunks"))).body,
                 QByteArray("RR\r\nR..R"));
    }

    // Another connection holds the write lock: /health and reads go on, every save gets a 503
    // within the deadline (also those waiting in the queue or refused by a full queue), and the
    // log says why. Once the lock is gone, saves succeed again. "At once" is within half the
    // deadline, "within" before half as much again has passed: margins for a slow machine.
    void a_locked_database_gives_503_within_the_deadline() {
        constexpr auto DEADLINE = std::chrono::milliseconds(2000);
        constexpr qint64 AT_ONCE_MS = DEADLINE.count() / 2;
        varnisk_cloud::ServerOptions options;
        options.deadline = DEADLINE;
        options.workers = 2;
        options.queue_limit = 2;
        TestServer server(_db(), {}, nullptr, options);
        QVERIFY(server.started());
        const QString user = server.link();
        QCOMPARE(server.post(for_level("/save-level", user, QStringLiteral("Kept")), "kept").status,
                 200);
        LogCapture log;
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            other.setDatabaseName(_db());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY2(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")),
                     qPrintable(lock.lastError().text()));
            QVERIFY(lock.exec(QStringLiteral("DELETE FROM levels")));

            constexpr int SAVES = 6; // two running, two queued, two refused at once
            std::vector<std::future<std::pair<int, qint64>>> saves;
            for (int i = 0; i < SAVES; ++i) {
                saves.push_back(std::async(std::launch::async, [&, i] {
                    QElapsedTimer timer;
                    timer.start();
                    const int status =
                        server
                            .post(for_level("/save-level", user, QStringLiteral("New %1").arg(i)),
                                  "new")
                            .status;
                    return std::pair(status, timer.elapsed());
                }));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // /health needs no worker.
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(server.get("/health").status, 200);
            QVERIFY2(timer.elapsed() < AT_ONCE_MS, qPrintable(QString::number(timer.elapsed())));
            int at_once = 0;
            for (auto &save : saves) {
                const auto [status, elapsed] = save.get();
                QCOMPARE(status, 503);
                QVERIFY2(elapsed < DEADLINE.count() + AT_ONCE_MS,
                         qPrintable(QString::number(elapsed)));
                at_once += elapsed < AT_ONCE_MS;
            }
            QVERIFY2(at_once >= 2, qPrintable(QString::number(at_once)));
            // Reading does not need the write lock.
            QCOMPARE(server.get("/ready").status, 200);
            QCOMPARE(server.get(for_level("/get-level", user, QStringLiteral("Kept"))).body,
                     QByteArray("kept"));
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QCOMPARE(server.post(for_level("/save-level", user, QStringLiteral("After")), "x").status,
                 200);
        // The two refused at once may be summed up, in a line that comes within a second.
        QTRY_COMPARE_WITH_TIMEOUT(
            logged_save_503s(log.text()).first + logged_save_503s(log.text()).second, 6, 5'000);
        const QByteArray lines = log.text();
        QVERIFY2(lines.contains("reason: all workers busy and the queue full"), lines);
        QVERIFY2(lines.contains("locked") || lines.contains("deadline"), lines);
    }

    // Under overload the refusals for a full queue are not logged one by one: the first of a
    // second as usual, the rest as one line a second with their count, which adds up to every
    // refusal the clients got.
    void refusals_for_a_full_queue_are_summed_up_in_the_log() {
        varnisk_cloud::ServerOptions options;
        options.deadline = std::chrono::milliseconds(3000);
        options.workers = 1;
        options.queue_limit = 1;
        TestServer server(_db(), {}, nullptr, options);
        QVERIFY(server.started());
        const QString user = server.link();
        LogCapture log;
        constexpr int SAVES = 30;
        int refused = 0;
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            other.setDatabaseName(_db());
            QVERIFY(other.open());
            QSqlQuery lock(other);
            QVERIFY2(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")),
                     qPrintable(lock.lastError().text()));
            // One save holds the worker and one waits in the queue; the rest are refused.
            std::vector<std::future<int>> saves;
            for (int i = 0; i < SAVES; ++i)
                saves.push_back(std::async(std::launch::async, [&, i] {
                    return server
                        .post(for_level("/save-level", user, QStringLiteral("S%1").arg(i)), "s")
                        .status;
                }));
            std::vector<int> statuses;
            for (auto &save : saves)
                statuses.push_back(save.get());
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            refused = int(std::count(statuses.begin(), statuses.end(), 503));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QVERIFY2(refused >= SAVES - 2, qPrintable(QString::number(refused)));
        // Each 503 is a logged line (the two that waited, by their deadline) or counted in a
        // summary, which comes within a second.
        const auto accounted = [&] { return logged_save_503s(log.text()); };
        QTRY_COMPARE_WITH_TIMEOUT(accounted().first + accounted().second, refused, 10'000);
        // Refused within a few seconds at most: a line or two for each second besides the two.
        QVERIFY2(accounted().first <= 8, log.text().constData());
        QVERIFY(accounted().second >= refused - 8);
    }

    // A thousand connections that never finish a request (half silent, half sending a header a
    // byte at a time) do not keep a normal client waiting, from their address or another one:
    // it is answered well before any of them would have timed out and made room (half the
    // header timeout, which leaves a slow machine its time).
    void a_flood_of_slow_clients_does_not_starve_others() {
        constexpr int FLOOD = 1000;
        const auto kept_out = varnisk_cloud::ServerOptions{}.header_timeout / 2;
        // Both ends of every connection live in this process.
        const long limit = varnisk_cloud::raise_descriptor_limit();
        if (limit < 2 * FLOOD + 200)
            QSKIP(qPrintable(QStringLiteral("the descriptor limit (%1) is too low").arg(limit)));
        TestServer server(_db());
        QVERIFY(server.started());
        const QString user = server.link();
        QCOMPARE(server.post(for_level("/save-level", user, QStringLiteral("Kept")), "kept").status,
                 200);

        net::io_context ioc;
        std::vector<std::unique_ptr<tcp::socket>> flood;
        for (int i = 0; i < FLOOD; ++i) {
            flood.push_back(connect_to(ioc, server.port()));
            QVERIFY(flood.back());
        }
        // The flood stands: every connection taken in by the server.
        QTRY_VERIFY_WITH_TIMEOUT(server.connections() >= FLOOD, 20'000);
        const QByteArray head = "GET /health HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        std::size_t sent = 0;
        const auto trickle = [&] {
            boost::system::error_code ec;
            for (int i = 1; i < FLOOD; i += 2)
                net::write(*flood[std::size_t(i)], net::buffer(head.constData() + sent, 1), ec);
            ++sent;
        };
        QElapsedTimer tricking;
        tricking.start();
        auto normal = std::async(std::launch::async, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QStringList slow;
            for (const char *source : {"127.0.0.1", "127.0.0.2"}) {
                for (const QByteArray &target :
                     {QByteArray("/health"),
                      for_level("/get-level", user, QStringLiteral("Kept"))}) {
                    QElapsedTimer timer;
                    timer.start();
                    const HttpReply r =
                        http_raw(server.port(), "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n",
                                 kept_out, source);
                    if (r.status != 200 || timer.elapsed() >= kept_out.count())
                        slow << QStringLiteral("%1 %2: %3 after %4 ms")
                                    .arg(QLatin1String(source),
                                         QString::fromLatin1(target.left(12)))
                                    .arg(r.status)
                                    .arg(timer.elapsed());
                }
            }
            return slow;
        });
        while (sent < std::size_t(head.size()) && tricking.elapsed() < 3000) {
            trickle();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const QStringList slow = normal.get();
        QVERIFY2(slow.isEmpty(), qPrintable(slow.join(QStringLiteral("; "))));
        // The trickling ones were held, not dropped: finishing their header gets them answered.
        const QByteArray rest = head.mid(qsizetype(sent)) + "1\r\nConnection: close\r\n\r\n";
        boost::system::error_code ec;
        for (int i = 1; i < FLOOD; i += 2)
            net::write(*flood[std::size_t(i)],
                       net::buffer(rest.constData(), std::size_t(rest.size())), ec);
        std::map<int, int> statuses;
        QElapsedTimer reading; // ten seconds for all, a tenth of one at least for each
        reading.start();
        for (int i = 1; i < FLOOD; i += 2) {
            const auto left =
                std::chrono::milliseconds(std::max<qint64>(100, 10'000 - reading.elapsed()));
            bool closed = false;
            ++statuses[first_status(read_until_closed(*flood[std::size_t(i)], left, &closed))];
        }
        QCOMPARE(statuses, (std::map<int, int>{{200, FLOOD / 2}}));
    }

    // With a client (an IPv4 /24) at its cap, its connection that has waited longest for a
    // request or for the end of its header makes room; with every one busy, the new connection
    // is refused and the log says so.
    void full_caps_close_the_longest_waiting_connection_first() {
        varnisk_cloud::ServerOptions options;
        options.max_connections = 4;
        options.max_connections_per_client = 2;
        TestServer server(_db(), {}, nullptr, options);
        QVERIFY(server.started());
        LogCapture log;
        net::io_context ioc;
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
        const auto is_closed = [](tcp::socket &socket) {
            bool closed = false;
            read_until_closed(socket, std::chrono::milliseconds(500), &closed);
            return closed;
        };
        boost::system::error_code ec;
        const auto send = [&](tcp::socket &socket, const QByteArray &bytes) {
            net::write(socket, net::buffer(bytes.constData(), std::size_t(bytes.size())), ec);
        };
        // Three addresses of one /24 are one client: a1 waits longest, so a3 replaces it.
        auto a1 = connect_to(ioc, server.port(), "127.0.0.1");
        pause();
        auto a2 = connect_to(ioc, server.port(), "127.0.0.2");
        pause();
        auto a3 = connect_to(ioc, server.port(), "127.0.0.3");
        pause();
        QVERIFY(a1 && a2 && a3);
        QVERIFY(is_closed(*a1));
        QVERIFY(!is_closed(*a2));
        QVERIFY(!is_closed(*a3));
        // Both of the client's connections busy with a request (its body still to come): the
        // next one is refused.
        const QByteArray head = "POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n";
        send(*a2, head);
        send(*a3, head);
        pause();
        auto a4 = connect_to(ioc, server.port(), "127.0.0.4");
        QVERIFY(a4 && is_closed(*a4));
        QVERIFY2(log.text().contains("127.0.0.4 refused: 2 connections from this client"),
                 log.text());
        // Overall: a connection still sending its header and a later idle one fill the
        // server; a third client's connection replaces the one in its header, which has waited
        // longer, and not a busy one.
        auto b1 = connect_to(ioc, server.port(), "127.0.2.1");
        QVERIFY(b1);
        send(*b1, "GET /health HTTP/1.1\r\n");
        pause();
        auto b2 = connect_to(ioc, server.port(), "127.0.3.1");
        pause();
        auto c1 = connect_to(ioc, server.port(), "127.0.4.1");
        pause();
        QVERIFY(b2 && c1);
        QVERIFY(is_closed(*b1));
        QVERIFY(!is_closed(*b2));
        QVERIFY(!is_closed(*c1));
        for (tcp::socket *busy : {a2.get(), a3.get()})
            send(*busy, "12345");
        for (tcp::socket *busy : {a2.get(), a3.get()}) {
            bool closed = false;
            QCOMPARE(
                first_status(read_until_closed(*busy, std::chrono::milliseconds(500), &closed)),
                405);
        }
    }

    // Many connections from ten addresses keep sending their header a byte at a time, and
    // come back when closed. With the cap reached, those longest in their header make room, so
    // that a normal client still gets /health and a save, well before any of the flood would
    // have timed out on its own (half the header timeout, which leaves a slow machine its time).
    void a_slow_header_flood_does_not_keep_out_others() {
        constexpr int CAP = 200;
        constexpr int FLOOD = 400;          // connections the attacker keeps open
        constexpr int MOST_CONNECTS = 6000; // bounds the attack
        constexpr int TRIES = 100;
        const auto kept_out = varnisk_cloud::ServerOptions{}.header_timeout / 2;
        const long limit = varnisk_cloud::raise_descriptor_limit();
        if (limit < FLOOD + CAP + 200)
            QSKIP(qPrintable(QStringLiteral("the descriptor limit (%1) is too low").arg(limit)));
        varnisk_cloud::ServerOptions options;
        options.max_connections = CAP;
        options.max_connections_per_client = CAP;
        options.log_requests = false;
        TestServer server(_db(), {}, nullptr, options);
        QVERIFY(server.started());
        const QString user = server.link();

        std::atomic<bool> stop{false};
        std::atomic<int> connects{0};
        std::thread attacker([&] {
            net::io_context ioc;
            std::vector<std::unique_ptr<tcp::socket>> flood(FLOOD);
            std::vector<int> sent(FLOOD, 0);
            const QByteArray head =
                "GET /health HTTP/1.1\r\nHost: x\r\nX-Slow: " + QByteArray(4000, 's');
            QElapsedTimer running;
            running.start();
            while (!stop && running.elapsed() < 90'000) {
                for (int i = 0; i < FLOOD && !stop; ++i) {
                    auto &socket = flood[std::size_t(i)];
                    boost::system::error_code ec;
                    if (socket) {
                        socket->non_blocking(true, ec);
                        net::write(
                            *socket,
                            net::buffer(head.constData() + sent[std::size_t(i)] % head.size(), 1),
                            ec);
                        ++sent[std::size_t(i)];
                    }
                    if (!socket || (ec && ec != net::error::would_block)) {
                        socket.reset();
                        if (connects >= MOST_CONNECTS)
                            continue;
                        const std::string source = "127.0.0." + std::to_string(2 + i % 10);
                        socket = connect_to(ioc, server.port(), source.c_str());
                        sent[std::size_t(i)] = 0;
                        ++connects;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        // The flood stands before the normal client starts.
        QTRY_VERIFY_WITH_TIMEOUT(server.connections() >= CAP, 20'000);
        QStringList slow;
        for (int i = 0; i < TRIES && slow.size() <= 1; ++i) {
            // Spread over a few seconds, so that the attacker comes back meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const auto timed = [&](const QByteArray &request) {
                QElapsedTimer timer;
                timer.start();
                const HttpReply r = http_raw(server.port(), request, kept_out, "127.0.1.1");
                return std::pair(r.status, timer.elapsed());
            };
            const auto health = timed("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
            const auto save =
                timed("POST " + for_level("/save-level", user, QStringLiteral("L%1").arg(i % 10)) +
                      " HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nRRRR");
            if (health.first != 200 || health.second >= kept_out.count() || save.first != 200 ||
                save.second >= kept_out.count())
                slow << QStringLiteral("/health %1 in %2 ms, save %3 in %4 ms")
                            .arg(health.first)
                            .arg(health.second)
                            .arg(save.first)
                            .arg(save.second);
        }
        const int held = server.connections();
        stop = true;
        attacker.join();
        qInfo("%d attacking connections made; %d of %d tries slow or failed", connects.load(),
              int(slow.size()), TRIES);
        QVERIFY(held >= CAP - 20); // the flood stood throughout
        QVERIFY2(slow.size() <= 1, qPrintable(slow.join(QStringLiteral("; "))));
    }

    // With the write lock held by another connection and saves waiting for it, reads answer
    // in their normal time: they have workers of their own. Reads stuck behind the saves would
    // wait for the deadline; each read is answered within half of it.
    void reads_do_not_wait_behind_writes_stuck_on_a_lock() {
        varnisk_cloud::ServerOptions options;
        options.deadline = std::chrono::milliseconds(4000);
        const qint64 stuck_ms = options.deadline.count() / 2;
        options.workers = 2;
        options.read_workers = 2;
        options.log_requests = false;
        TestServer server(_db(), {}, nullptr, options);
        QVERIFY(server.started());
        const QString user = server.link();
        QCOMPARE(server.post(for_level("/save-level", user, QStringLiteral("Kept")), "kept").status,
                 200);
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        other.setDatabaseName(_db());
        QVERIFY(other.open());
        QStringList slow;
        {
            QSqlQuery lock(other);
            QVERIFY2(lock.exec(QStringLiteral("BEGIN IMMEDIATE")),
                     qPrintable(lock.lastError().text()));
            std::vector<std::future<int>> saves;
            for (int i = 0; i < 8; ++i) {
                saves.push_back(std::async(std::launch::async, [&, i] {
                    return server
                        .post(for_level("/save-level", user, QStringLiteral("New %1").arg(i)), "n")
                        .status;
                }));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (int i = 0; i < 24; ++i) {
                QElapsedTimer timer;
                timer.start();
                const HttpReply r =
                    i % 2 ? server.get("/get-level-list?game=varnisk&user_id=" + encode(user))
                          : server.get(for_level("/get-level", user, QStringLiteral("Kept")));
                if (r.status != 200 || timer.elapsed() >= stuck_ms)
                    slow << QStringLiteral("%1 after %2 ms").arg(r.status).arg(timer.elapsed());
            }
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            for (auto &save : saves)
                QVERIFY(save.get() != 0);
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        QVERIFY2(slow.isEmpty(), qPrintable(slow.join(QStringLiteral("; "))));
    }

    void log_lines_escape_everything_but_printable_ascii_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("printable ASCII")
            << QStringLiteral("GET /a-b?c=d 200") << QStringLiteral("GET /a-b?c=d 200");
        QTest::newRow("line feed and CR")
            << QStringLiteral("a\nb\rc") << QStringLiteral("a\\x0Ab\\x0Dc");
        // Only the ESC byte is escaped. The "[2J" after it is printable and stays, but without ESC
        // a terminal no longer takes it as a command.
        QTest::newRow("escape and DEL")
            << QStringLiteral("\x1b[2J\x7f") << QStringLiteral("\\x1B[2J\\x7F");
        QTest::newRow("C1 next line U+0085")
            << QStringLiteral("a\u0085b") << QStringLiteral("a\\x85b");
        QTest::newRow("C1 CSI U+009B") << QStringLiteral("\u009b31m") << QStringLiteral("\\x9B31m");
        QTest::newRow("Latin-1 letter")
            << QStringLiteral("H\u00f6hle") << QStringLiteral("H\\xF6hle");
        QTest::newRow("right-to-left override")
            << QStringLiteral("\u202etxt.exe") << QStringLiteral("\\u{202E}txt.exe");
        // QString keeps this character as two surrogates, D83D and DC1C, but the log must show the
        // one code point they form.
        QTest::newRow("outside the BMP")
            << QStringLiteral("\U0001F41C") << QStringLiteral("\\u{1F41C}");
        // The backslash is printable but is doubled all the same. Otherwise the typed text \\x41
        // would look exactly like the escape of a character.
        QTest::newRow("backslash") << QStringLiteral("a\\x41") << QStringLiteral("a\\\\x41");
    }
    void log_lines_escape_everything_but_printable_ascii() {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        LogCapture log;
        varnisk_cloud::log_line(text);
        const QByteArray line = log.text();
        // Only the end is compared, because log_line puts text of its own and a space before the
        // message.
        QVERIFY2(line.endsWith(' ' + logged.toLatin1() + '\n'), line);
        // The one line feed is the one that ends the entry, so a line feed in the text cannot
        // start a second entry.
        QCOMPARE(line.count('\n'), 1);
    }

    void refusals_are_logged_at_most_once_a_second() {
        LogCapture log;
        // The test uses an interval of 300 ms to stay short, and the 350 ms pause below is just
        // long enough to pass it.
        varnisk_cloud::RateLimitedLog limited(std::chrono::milliseconds(300));
        for (int i = 0; i < 50; ++i)
            limited.log(QStringLiteral("refused %1").arg(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        limited.log(QStringLiteral("refused again"));
        const QByteArray lines = log.text();
        QCOMPARE(lines.count('\n'), 2);
        QVERIFY2(lines.contains("refused 0\n"), lines);
        // Of the 50 messages in the burst the first was written at once and 49 were dropped. That
        // number is added to the next message let through, so the loss stays visible.
        QVERIFY2(lines.contains("refused again (49 similar messages dropped)\n"), lines);
    }

    // The message goes in as text: format marks in it (a client's address, a path) are kept.
    void rate_limited_messages_keep_their_format_marks() {
        LogCapture log;
        varnisk_cloud::RateLimitedLog limited(std::chrono::milliseconds(300));
        limited.log(QStringLiteral("first"));
        limited.log(QStringLiteral("dropped"));
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        limited.log(QStringLiteral("/a%1%2 refused"));
        const QByteArray lines = log.text();
        QVERIFY2(lines.endsWith(" /a%1%2 refused (1 similar messages dropped)\n"), lines);
    }

    void clients_are_grouped_by_network_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("group");
        QTest::newRow("IPv4") << "203.0.113.7"
                              << "203.0.113.0/24";
        QTest::newRow("same IPv4 /24") << "203.0.113.255"
                                       << "203.0.113.0/24";
        QTest::newRow("next IPv4 /24") << "203.0.114.7"
                                       << "203.0.114.0/24";
        // The first 64 bits of a mapped address are all zero. If it were grouped as IPv6, every
        // IPv4 client that reaches an IPv6 socket would share one group and one cap.
        QTest::newRow("IPv4 mapped into IPv6") << "::ffff:203.0.113.7"
                                               << "203.0.113.0/24";
        // The group is written with four digits in each part, so db8 becomes 0db8, and addresses
        // of one /64 give the same text however they were shortened.
        QTest::newRow("IPv6") << "2001:db8:1:2:aaaa::1"
                              << "2001:0db8:0001:0002::/64";
        QTest::newRow("same IPv6 /64") << "2001:db8:1:2:ffff:ffff:ffff:ffff"
                                       << "2001:0db8:0001:0002::/64";
        QTest::newRow("next IPv6 /64") << "2001:db8:1:3::1"
                                       << "2001:0db8:0001:0003::/64";
    }
    void clients_are_grouped_by_network() {
        QFETCH(QString, address);
        QFETCH(QString, group);
        QCOMPARE(QString::fromStdString(
                     varnisk_cloud::client_group(net::ip::make_address(address.toStdString()))),
                 group);
    }

    void caps_follow_the_descriptor_limit_data() {
        QTest::addColumn<long>("limit");
        QTest::addColumn<int>("overall");
        QTest::addColumn<int>("per_client");
        QTest::addColumn<int>("want_overall");
        QTest::addColumn<int>("want_per_client");
        // A 0 asks for a derived value: 20000 less the 96 passed below is 19904, and a quarter of
        // that, 4976, is the share of one client.
        QTest::newRow("derived") << 20000L << 0 << 0 << 19904 << 4976;
        QTest::newRow("given") << 20000L << 500 << 50 << 500 << 50;
        // A client's cap cannot exceed the overall one, so 500 is cut to 100.
        QTest::newRow("per client above overall") << 20000L << 100 << 500 << 100 << 100;
        // 64 less 96 is negative, so the lower bound of 16 applies, and a quarter of it is 4.
        QTest::newRow("tiny limit") << 64L << 0 << 0 << 16 << 4;
        // The overall cap stops at 100000 however many descriptors there are, and the client's
        // quarter follows from the capped value.
        QTest::newRow("huge limit") << 10'000'000L << 0 << 0 << 100'000 << 25'000;
    }
    void caps_follow_the_descriptor_limit() {
        QFETCH(long, limit);
        QFETCH(int, overall);
        QFETCH(int, per_client);
        QFETCH(int, want_overall);
        QFETCH(int, want_per_client);
        const auto caps = varnisk_cloud::derive_connection_caps(limit, 96, overall, per_client);
        QCOMPARE(caps.overall, want_overall);
        QCOMPARE(caps.per_client, want_per_client);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCloudNetwork)
#include "test_cloud_network.moc"
