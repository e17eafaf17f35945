// The varnisk-cloud program itself, run as a child process: new-code, the command line, stopping
// on signals, persistence across runs, and a database that survives the process being killed
// in the middle of writes.

#include "credentials.h"
#include "http_fetch.h"
#include "serve_process.h"
#include "store.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cloud_test;

namespace {

const QString PROGRAM = QStringLiteral(VARNISK_CLOUD_PROGRAM);

// A running `varnisk-cloud serve` on a free port.
struct Child : ServeProcess {
    explicit Child(const QString &db) : ServeProcess(PROGRAM, db) {}
};

using Run = ProgramRun;

Run run(const QStringList &arguments) { return run_program(PROGRAM, arguments); }

QString new_code(const QString &db) {
    // The code is all that new-code prints to standard output; its remark on how long the code
    // lasts goes to standard error and is ignored here.
    const Run r = run({QStringLiteral("new-code"), QStringLiteral("--db"), db});
    return r.exit_code == 0 ? QString::fromUtf8(r.out).trimmed() : QString();
}

// A value in kB from /proc/<pid>/status ("VmRSS", "VmHWM"); -1 if it cannot be read.
// Sends `head`, then `endless` over and over (at most `most` bytes or `for_ms`) while reading
// what comes back until the server closes. Returns what was read.
QByteArray send_without_end(unsigned short port, const QByteArray &head, const QByteArray &endless,
                            qint64 most, int for_ms) {
    const int fd = connect_loopback(port);
    if (fd < 0)
        return {};
    // Neither direction blocks for more than 200 ms, so both loops get to check their time limit
    // even when the server neither reads nor answers.
    const timeval wait{0, 200'000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::atomic<bool> closed{false};
    // The sending has a thread of its own because send() can block on a full buffer just when the
    // server's reply has to be read.
    std::thread writer([&] {
        // The first block is the head with the endless text after it, filled up to at least 64
        // KiB; the later blocks are endless text alone.
        QByteArray block = head;
        while (block.size() < 64 * 1024)
            block += endless;
        QElapsedTimer timer;
        timer.start();
        for (qint64 sent = 0; sent < most && timer.elapsed() < for_ms && !closed;) {
            // MSG_NOSIGNAL makes a write to a closed connection return an error; the SIGPIPE it
            // would otherwise raise would end the whole test program.
            const ssize_t n =
                ::send(fd, block.constData(), std::size_t(block.size()), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                break;
            sent += qMax<ssize_t>(0, n);
            // For the ten bytes of "ext=value;" this is 65536 / 10 = 6553 copies, or 65530 bytes.
            // qMax keeps one copy of a text longer than 64 KiB, where the division gives 0.
            block = endless.repeated(qMax(1, int(64 * 1024 / endless.size())));
        }
    });
    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    char chunk[4096];
    // Reading goes on for up to three seconds after the writer's time is over, so that a late
    // reply is still caught.
    while (timer.elapsed() < for_ms + 3000) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0)
            received.append(chunk, qsizetype(n));
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            break;
    }
    // Tells the writer to stop, which it sees within one send timeout. The socket is closed only
    // after the join, since its number could be given to another file while the writer still used
    // it.
    closed = true;
    writer.join();
    ::close(fd);
    return received;
}

// Records what happens to the entries of one folder, for checking how files came to be.
class FolderWatch {
public:
    // The watch covers the entries of this folder but not those of its subfolders. It does not
    // block, so that read() can empty the queue and return.
    explicit FolderWatch(const QString &folder) : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (_fd >= 0)
            ::inotify_add_watch(_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_ATTRIB);
    }
    ~FolderWatch() {
        if (_fd >= 0)
            ::close(_fd);
    }
    bool ok() const { return _fd >= 0; }
    // The names created since the watch began, and those whose mode, owner or times changed.
    void read(QStringList *created, QStringList *changed) {
        // The events are used in place through a cast, so the buffer needs the alignment of
        // inotify_event.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(_fd, buffer, sizeof buffer);
            // An empty queue gives an error here rather than a wait, which is the usual way out.
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // An event about the watched folder itself carries no name and is recorded as an
                // empty string.
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->mask & IN_CREATE)
                    *created << name;
                if (event->mask & IN_ATTRIB)
                    *changed << name;
                // The name follows the fixed part, and len counts its padding too, so this lands
                // on the next event.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int _fd;
};

QString mode_text(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return QString::number(info.st_mode & 07777, 8);
}

// What one connection may hold without a body, as far as a test of peak memory can tell. Under
// AddressSanitizer freed buffers stay resident for a while (its quarantine), and each refused
// connection has had one.
#if defined(__SANITIZE_ADDRESS__)
#define VARNISK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNISK_ASAN 1
#endif
#endif
#ifdef VARNISK_ASAN
constexpr qint64 CONNECTION_KIB = 80;
#else
constexpr qint64 CONNECTION_KIB = 40;
#endif

} // namespace

class TestCloudCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void new_code_links_and_signals_stop_the_service_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void new_code_links_and_signals_stop_the_service() {
        QFETCH(int, signal);
        QTemporaryDir dir;
        // Neither folder in this path exists yet, so new-code has to make them as well as the
        // database.
        const QString db = dir.filePath(QStringLiteral("new/folder/cloud.sqlite"));
        const Run made = run({QStringLiteral("new-code"), QStringLiteral("--db"), db});
        QCOMPARE(made.exit_code, 0);
        const QString code = QString::fromUtf8(made.out).trimmed();
        // Four groups of four capitals or digits, without the easily confused I, L, O, 0 and 1.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-HJKMNP-Z2-9]{4}(-[A-HJKMNP-Z2-9]{4}){3}$"))
                     .match(code)
                     .hasMatch(),
                 made.out);
        QVERIFY2(made.err.contains("15 minutes"), made.err);
        QCOMPARE(QFile::permissions(db) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        QString user;
        {
            // The code comes from a process that has already ended, so this server can know it
            // only from the database.
            Child server(db);
            QVERIFY(server.port != 0);
            const HttpReply linked =
                http_fetch(server.port, "GET", "/get-user?game=varnisk&code=" + encode(code));
            QCOMPARE(linked.status, 200);
            user = QString::fromUtf8(linked.body);
            QCOMPARE(http_fetch(server.port, "POST",
                                for_level("/save-level", user, QStringLiteral("Kept")), "text\r\n")
                         .status,
                     200);
            // The service is stopped before its log is read, so that the checks below cover
            // everything it wrote.
            QCOMPARE(server.stop(signal), 0);
            const QByteArray log = server.log();
            // The log may show the first six characters of the user id. The whole id is all that a
            // request needs to reach the levels, and the code is checked both with and without its
            // dashes.
            QVERIFY2(log.contains(user.left(6).toUtf8()), log);
            QVERIFY2(!log.contains(user.toUtf8()), log);
            QVERIFY2(!log.contains(code.toUtf8()) &&
                         !log.contains(QString(code).remove(QLatin1Char('-')).toUtf8()),
                     log);
        }
        // A second process on the same file has to find the save, with its CR LF unchanged.
        Child again(db);
        QVERIFY(again.port != 0);
        const HttpReply kept =
            http_fetch(again.port, "GET", for_level("/get-level", user, QStringLiteral("Kept")));
        QCOMPARE(kept.status, 200);
        QCOMPARE(kept.body, QByteArray("text\r\n"));
        QCOMPARE(again.stop(SIGTERM), 0);
    }

    void bad_command_lines_are_refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("two commands") << QStringList{"serve", "new-code"};
        QTest::newRow("port out of range") << QStringList{"--port", "70000"};
        QTest::newRow("port not a number") << QStringList{"--port", "http"};
        QTest::newRow("no threads") << QStringList{"--threads", "0"};
        QTest::newRow("no workers") << QStringList{"--workers", "0"};
        QTest::newRow("no deadline") << QStringList{"--deadline-ms", "0"};
        QTest::newRow("negative connection cap") << QStringList{"--max-connections", "-1"};
        QTest::newRow("no body budget") << QStringList{"--body-budget-mib", "0"};
        QTest::newRow("unknown option") << QStringList{"--verbose"};
        QTest::newRow("new-code with a serve option") << QStringList{"new-code", "--port", "1"};
        QTest::newRow("no quota") << QStringList{"--quota-mib", "0"};
        QTest::newRow("new-code with a quota") << QStringList{"new-code", "--quota-mib", "5"};
    }
    void bad_command_lines_are_refused() {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("cloud.sqlite"));
        const Run r = run(arguments << QStringLiteral("--db") << db);
        QCOMPARE(r.exit_code, 2);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFile::exists(db));
    }

    // --quota-mib bounds what one account holds: saves past it are refused with 403 and a
    // reason, the service goes on, and another account is not held back.
    void the_quota_option_bounds_an_account() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("cloud.sqlite"));
        const QString codes[2] = {new_code(db), new_code(db)};
        QVERIFY(!codes[0].isEmpty() && !codes[1].isEmpty());
        ServeSetup setup;
        setup.arguments = QStringList{QStringLiteral("--db"), db, QStringLiteral("--quota-mib"),
                                      QStringLiteral("1")};
        ServeProcess server(PROGRAM, setup);
        QVERIFY2(server.port != 0, server.log().constData());
        QString users[2];
        for (int u = 0; u < 2; ++u) {
            users[u] = QString::fromUtf8(
                http_fetch(server.port, "GET", "/get-user?game=varnisk&code=" + encode(codes[u]))
                    .body);
            QVERIFY(varnisk_cloud::is_user_id(users[u]));
        }
        const QByteArray text(64 * 1024, 'R');
        int saved = 0;
        HttpReply refused;
        for (int i = 0; i < 40 && refused.status == 0; ++i) {
            const HttpReply r =
                http_fetch(server.port, "POST",
                           for_level("/save-level", users[0], QStringLiteral("Same name")), text);
            if (r.status == 200)
                ++saved;
            else
                refused = r;
        }
        // The level and its 15 kept versions make 1 MiB.
        QCOMPARE(saved, 16);
        QCOMPARE(refused.status, 403);
        QVERIFY2(refused.body.startsWith("Not saved: the account's cloud storage is full (at most "
                                         "1 MiB"),
                 refused.body.constData());
        QCOMPARE(http_fetch(server.port, "POST",
                            for_level("/save-level", users[1], QStringLiteral("Other")), text)
                     .status,
                 200);
    }

    void bad_database_uris_are_refused_data() {
        QTest::addColumn<QString>("uri");
        // 2 for a URI that is refused as written, 1 for one that is well formed but leads to no
        // server.
        QTest::addColumn<int>("exit_code");
        QTest::newRow("port out of range") << "postgresql://u@h:70000/db" << 2;
        QTest::newRow("port parameter not a number") << "postgresql://u@h/db?port=x" << 2;
        QTest::newRow("option value with a space") << "postgresql://u@h/db?sslmode=a%20b" << 2;
        QTest::newRow("option value with a semicolon") << "postgresql://u@h/db?sslmode=a;b" << 2;
        QTest::newRow("slash in the database name") << "postgresql://u@h/a/b" << 2;
        // Well-formed, but nothing listens there.
        QTest::newRow("no server") << "postgresql://u:SECRET@/db?host=/nonexistent-varnisk" << 1;
    }
    void bad_database_uris_are_refused() {
        QFETCH(QString, uri);
        QFETCH(int, exit_code);
        const Run r = run({QStringLiteral("new-code"), QStringLiteral("--db"), uri});
        QCOMPARE(r.exit_code, exit_code);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
        // One row has SECRET as its password, and the error message must not repeat it.
        QVERIFY2(!r.err.contains("SECRET"), r.err.constData());
    }

    // Partial request bodies share one budget: with room for 16 bodies of 64 KiB, the 17th and
    // every later one is refused (503, Retry-After, the connection closed) while the 16 are
    // read to their end and saved, and room comes back once they are done. The service's peak
    // memory stays within the budget and what the connections themselves may hold (at most
    // 40 KiB each without a body); without the budget the bodies alone take 600 * 60 KiB, and
    // the peak grows by some 42 MiB instead of 12.
    void partial_bodies_share_one_budget() {
        constexpr int CONNECTIONS = 600;
        constexpr int BODY = 64 * 1024;
        constexpr int SENT = 60 * 1024; // of each body, before the rest waits
        constexpr int ROOM = 16;        // bodies of BODY bytes in a 1 MiB budget
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("cloud.sqlite"));
        const QString code = new_code(db);
        QVERIFY(!code.isEmpty());
        ServeProcess server(PROGRAM, db,
                            {QStringLiteral("--body-budget-mib"), QStringLiteral("1")});
        QVERIFY2(server.port != 0, server.log().constData());
        const QString user = QString::fromUtf8(
            http_fetch(server.port, "GET", "/get-user?game=varnisk&code=" + encode(code)).body);
        QVERIFY(varnisk_cloud::is_user_id(user));
        const qint64 before = server.status_kb("VmHWM");
        QVERIFY(before > 0);

        const auto head = [&](int i) {
            return "POST " + for_level("/save-level", user, QStringLiteral("held %1").arg(i)) +
                   " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(BODY) +
                   "\r\n\r\n";
        };
        const auto send_all = [](int fd, const QByteArray &bytes) {
            for (qsizetype at = 0; at < bytes.size();) {
                const ssize_t n = ::send(fd, bytes.constData() + at, std::size_t(bytes.size() - at),
                                         MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                at += n;
            }
            return true;
        };
        std::vector<int> fds;
        const auto close_all = qScopeGuard([&] {
            for (const int fd : fds)
                ::close(fd);
        });
        const timeval wait{10, 0};
        for (int i = 0; i < CONNECTIONS; ++i) {
            const int fd = connect_loopback(server.port);
            QVERIFY(fd >= 0);
            fds.push_back(fd);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            // A refused connection may be closed before all of it is sent.
            send_all(fd, head(i) + QByteArray(SENT, 'R'));
        }

        // Every connection past the room is answered and closed; each wait ends at the first
        // event, and none comes within 10 s only if refusals are missing.
        std::vector<QByteArray> replies(CONNECTIONS);
        std::vector<bool> closed(CONNECTIONS, false);
        int refused = 0;
        for (int round = 0; round < 4 * CONNECTIONS && refused < CONNECTIONS - ROOM; ++round) {
            std::vector<pollfd> waiting;
            for (int i = 0; i < CONNECTIONS; ++i)
                if (!closed[std::size_t(i)])
                    waiting.push_back({fds[std::size_t(i)], POLLIN, 0});
            QVERIFY2(::poll(waiting.data(), waiting.size(), 10'000) > 0,
                     qPrintable(QStringLiteral("%1 refused").arg(refused)));
            for (const pollfd &p : waiting) {
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const auto i = std::size_t(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
                char chunk[4096];
                const ssize_t n = ::recv(p.fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n > 0) {
                    replies[i].append(chunk, qsizetype(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    closed[i] = true;
                    ++refused;
                }
            }
        }
        QCOMPARE(refused, CONNECTIONS - ROOM);
        const qint64 grown = server.status_kb("VmHWM") - before;
        qInfo("peak RSS grew by %lld KiB with %d partial bodies", grown, CONNECTIONS);
        QVERIFY2(grown < 1024 + CONNECTIONS * CONNECTION_KIB, qPrintable(QString::number(grown)));

        std::vector<int> held;
        for (int i = 0; i < CONNECTIONS; ++i) {
            if (closed[std::size_t(i)]) {
                QVERIFY2(replies[std::size_t(i)].startsWith("HTTP/1.1 503 ") &&
                             replies[std::size_t(i)].contains("\r\nRetry-After: 1\r\n"),
                         replies[std::size_t(i)].constData());
            } else {
                QVERIFY(replies[std::size_t(i)].isEmpty());
                held.push_back(i);
            }
        }
        QCOMPARE(int(held.size()), ROOM);
        for (const int i : held) {
            const int fd = fds[std::size_t(i)];
            QVERIFY(send_all(fd, QByteArray(BODY - SENT, 'R')));
            const timeval answer{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &answer, sizeof answer);
            char chunk[512];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            QVERIFY(n > 0);
            QVERIFY2(QByteArray(chunk, qsizetype(n)).startsWith("HTTP/1.1 200 "),
                     QByteArray(chunk, qsizetype(n)).constData());
        }
        const HttpReply after =
            http_fetch(server.port, "POST", for_level("/save-level", user, QStringLiteral("after")),
                       QByteArray(BODY, 'R'));
        QCOMPARE(after.status, 200);
        const HttpReply level =
            http_fetch(server.port, "GET",
                       for_level("/get-level", user, QStringLiteral("held %1").arg(held.front())));
        QCOMPARE(level.body, QByteArray(BODY, 'R'));
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    // Under a file-size limit the write that reaches it fails that request; the service goes on
    // answering and the database keeps every acknowledged save.
    void a_write_past_the_file_size_limit_fails_only_that_request() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("cloud.sqlite"));
        const QString code = new_code(db);
        QVERIFY(!code.isEmpty());
        constexpr rlim_t LIMIT = 512 * 1024;
        ServeSetup setup;
        setup.arguments = QStringList{QStringLiteral("--db"), db};
        setup.in_child = [] {
            const rlimit limit{LIMIT, LIMIT};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        ServeProcess server(PROGRAM, setup);
        QVERIFY2(server.port != 0, server.log().constData());
        const QString user = QString::fromUtf8(
            http_fetch(server.port, "GET", "/get-user?game=varnisk&code=" + encode(code)).body);
        QVERIFY(varnisk_cloud::is_user_id(user));
        std::map<QString, QByteArray> acknowledged;
        int failed_status = 0;
        for (int i = 0; i < 40 && failed_status == 0; ++i) {
            const QString name = QStringLiteral("level %1").arg(i);
            const QByteArray data = QByteArray::number(i).repeated(60'000 / (1 + i / 10));
            const HttpReply r =
                http_fetch(server.port, "POST", for_level("/save-level", user, name), data);
            if (r.status == 200)
                acknowledged[name] = data;
            else
                failed_status = r.status;
        }
        QVERIFY2(failed_status == 500 || failed_status == 503,
                 qPrintable(QStringLiteral("%1 after %2 saves; log: %3")
                                .arg(failed_status)
                                .arg(acknowledged.size())
                                .arg(QString::fromUtf8(server.log()))));
        QVERIFY(!acknowledged.empty());
        QVERIFY(server.running());
        QCOMPARE(http_fetch(server.port, "GET", "/health").status, 200);
        const auto &[first_name, first_data] = *acknowledged.begin();
        const HttpReply read =
            http_fetch(server.port, "GET", for_level("/get-level", user, first_name));
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body, first_data);
        QTRY_VERIFY2_WITH_TIMEOUT(server.log().contains("/save-level 50"), server.log().constData(),
                                  5000);
        const QByteArray log = server.log();
        // The reason is the write's failure, not what followed it.
        QVERIFY2(log.contains(" reason: ") && !log.contains("reason: unknown") &&
                     !log.contains("rollback"),
                 log.constData());
        QCOMPARE(server.stop(SIGTERM), 0);

        varnisk_cloud::Store store(db);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        for (const auto &[name, data] : acknowledged) {
            QByteArray found;
            QCOMPARE(store.get_level(varnisk_cloud::user_key(user), name, &found),
                     varnisk_cloud::Store::Result::OK);
            QCOMPARE(found, data);
        }
    }

    // A chunk-size line or a trailer that never ends is cut off at a fixed size: the client
    // gets 400 and the connection is closed, and the service's peak memory barely moves. Each
    // attacker sends up to 48 MiB; without the cut-off the peak grows by far more than the bound
    // below, which leaves room for what threads, the log and a sanitizer's bookkeeping take.
    void endless_chunk_lines_and_trailers_are_cut_off_data() {
        QTest::addColumn<QByteArray>("start"); // after the header
        QTest::addColumn<QByteArray>("endless");
        QTest::newRow("chunk extension") << QByteArray("5;") << QByteArray("ext=value;");
        QTest::newRow("trailer") << QByteArray("5\r\nRRRRR\r\n0\r\n")
                                 << QByteArray("X-Trailer: value\r\n");
    }
    void endless_chunk_lines_and_trailers_are_cut_off() {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, endless);
        QTemporaryDir dir;
        Child server(dir.filePath(QStringLiteral("cloud.sqlite")));
        QVERIFY(server.port != 0);
        const qint64 before = server.status_kb("VmHWM");
        QVERIFY(before > 0);
        constexpr int CONNECTIONS = 4;
        const QByteArray head = "POST /save-level?game=varnisk&user_id=0&level_name=x HTTP/1.1\r\n"
                                "Host: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                start;
        std::vector<QByteArray> replies(CONNECTIONS);
        std::vector<std::thread> attackers;
        for (int i = 0; i < CONNECTIONS; ++i) {
            attackers.emplace_back([&, i] {
                // Bounded, so that a service without the limit cannot eat the machine.
                replies[std::size_t(i)] =
                    send_without_end(server.port, head, endless, 48LL * 1024 * 1024, 3000);
            });
        }
        for (std::thread &t : attackers)
            t.join();
        const qint64 grown = server.status_kb("VmHWM") - before;
        qInfo("peak RSS grew by %lld KiB under %d connections", grown, CONNECTIONS);
        for (const QByteArray &reply : replies) {
            QVERIFY2(reply.startsWith("HTTP/1.1 400 "), reply.left(200).constData());
            QVERIFY(reply.contains("Connection: close"));
        }
        QVERIFY2(grown < 16 * 1024, qPrintable(QString::number(grown)));
        QCOMPARE(http_fetch(server.port, "GET", "/health").status, 200);
    }

    // The service's folder, database and log are owner-only from the moment they exist: made
    // so, not narrowed afterwards (which the watch would see as a change), even under a
    // permissive umask. The log is rotated at its size limit.
    void files_are_owner_only_from_creation_and_the_log_is_bounded() {
        QTemporaryDir dir;
        // The watch has to be in place before the first process runs, or the creation of the files
        // would go unseen.
        FolderWatch watch(dir.path());
        QVERIFY(watch.ok());
        // With a umask of 0 nothing is taken away from the modes the program asks for, so a file
        // opened with the common 0666 would end up writable by everyone.
        const auto permissive = [] { ::umask(0); };
        {
            QProcess made;
            made.setChildProcessModifier(permissive);
            made.start(PROGRAM, {QStringLiteral("new-code"), QStringLiteral("--db"),
                                 dir.filePath(QStringLiteral("data/cloud.sqlite"))});
            QVERIFY(made.waitForFinished(15'000) && made.exitCode() == 0);
        }
        const QString log_path = dir.filePath(QStringLiteral("service.log"));
        ServeSetup setup;
        setup.arguments = QStringList{
            QStringLiteral("--db"),          dir.filePath(QStringLiteral("cloud.sqlite")),
            QStringLiteral("--log-file"),    log_path,
            QStringLiteral("--log-max-kib"), QStringLiteral("2")};
        setup.in_child = permissive;
        // With --log-file the line that names the port goes to this file, so ServeProcess has to
        // look for it there.
        setup.log_file = log_path;
        ServeProcess server(PROGRAM, setup);
        QVERIFY2(server.port != 0, server.log().constData());
        // The requests are there to push the log past its 2 KiB, which the check of service.log.1
        // below depends on.
        for (int i = 0; i < 100; ++i)
            QCOMPARE(http_fetch(server.port, "GET", "/health").status, 200);
        QCOMPARE(http_fetch(server.port, "GET",
                            "/get-level-list?game=varnisk&user_id=" + QByteArray(32, 'a'))
                     .status,
                 404);
        QStringList created;
        QStringList changed;
        // Taken before the service is stopped, so the events of its shutdown are not among them.
        watch.read(&created, &changed);
        QCOMPARE(server.stop(SIGTERM), 0);
        // For "data" the watch sees only the folder itself; the database inside it is covered by
        // the check of modes further down.
        for (const char *name : {"data", "cloud.sqlite", "service.log"}) {
            QVERIFY2(created.contains(QLatin1String(name)), qPrintable(created.join(' ')));
            QVERIFY2(!changed.contains(QLatin1String(name)),
                     qPrintable(QStringLiteral("%1 changed after it was made").arg(name)));
        }
        // SQLite makes its journal files with the database's mode (and, as root, hands them
        // to the database's owner, which the watch sees too): only their modes are checked.
        QCOMPARE(mode_text(dir.filePath(QStringLiteral("data"))), QStringLiteral("700"));
        for (const char *name : {"data/cloud.sqlite", "cloud.sqlite", "cloud.sqlite-wal",
                                 "cloud.sqlite-shm", "service.log", "service.log.1"}) {
            const QString path = dir.filePath(QLatin1String(name));
            // Only the -wal and -shm names have a dash. SQLite may have removed those files at the
            // stop, so they are checked only if present, while any other absent file fails as
            // "missing".
            if (QFile::exists(path) || !QByteArray(name).contains("-"))
                QCOMPARE(mode_text(path), QStringLiteral("600"));
        }
        // Rotated at 2 KiB, the newest lines in the file, the ones before in the rotated one.
        QFile log(log_path);
        QFile rotated(log_path + QStringLiteral(".1"));
        QVERIFY(log.open(QIODevice::ReadOnly) && rotated.open(QIODevice::ReadOnly));
        // More than 1024 bytes in the rotated file shows that the log was moved when it was well
        // filled, not after a line or two.
        QVERIFY2(log.size() <= 2048 && rotated.size() <= 2048 && rotated.size() > 1024,
                 qPrintable(QStringLiteral("%1 and %2 bytes").arg(log.size()).arg(rotated.size())));
        const QByteArray last = log.readAll();
        // Signal 15 is SIGTERM: the lines about the stop have to be in the current file.
        QVERIFY2(last.contains("signal 15") || last.contains("stopped"), last.constData());
    }

    // Text from a client goes into the log as text, never as a format: "%1" in a path stays
    // "%1" instead of taking the status, and the query (with the user id) stays out.
    void request_paths_are_logged_literally_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("marks in the path")
            << QByteArray("/get-level-list%1%2?game=varnisk&user_id=%1%2")
            << QByteArray("/get-level-list%1%2");
        QTest::newRow("marks in a parameter")
            << QByteArray("/get-level?game=varnisk&user_id=" + QByteArray(32, 'a') +
                          "&level_name=%251%252")
            << QByteArray("/get-level");
        QTest::newRow("localized mark")
            << QByteArray("/health%L1x%3") << QByteArray("/health%L1x%3");
    }
    void request_paths_are_logged_literally() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, logged);
        QTemporaryDir dir;
        Child server(dir.filePath(QStringLiteral("cloud.sqlite")));
        QVERIFY(server.port != 0);
        const HttpReply reply = http_fetch(server.port, "GET", target);
        QVERIFY(reply.status >= 400);
        const QString start = QStringLiteral(" 127.0.0.1 GET ") + QString::fromLatin1(logged) +
                              QLatin1Char(' ') + QString::number(reply.status) + QLatin1Char(' ');
        const QRegularExpression line(QRegularExpression::escape(start) +
                                      QStringLiteral("\\d+ ms( user=\\S+)?\n"));
        QCOMPARE(server.stop(SIGTERM), 0);
        const QString log = QString::fromLatin1(server.log());
        QVERIFY2(line.match(log).hasMatch(), qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("user_id")), qPrintable(log));
    }

    // Instances of a unit restarted together, or started by one script, open a new file at the
    // same moment; each switches it to WAL and brings its tables up to date.
    void processes_opening_a_new_file_together_all_work() {
        constexpr int SERVERS = 6;
        constexpr int CODES = 6;
        constexpr int ROUNDS = 3;
        for (int round = 0; round < ROUNDS; ++round) {
            QTemporaryDir dir;
            const QString db = dir.filePath(QStringLiteral("new.sqlite"));
            std::vector<std::unique_ptr<ServeProcess>> servers;
            std::vector<std::unique_ptr<QProcess>> makers;
            for (int i = 0; i < std::max(SERVERS, CODES); ++i) {
                if (i < SERVERS) {
                    ServeSetup setup;
                    setup.arguments = {QStringLiteral("--db"), db};
                    setup.wait = false;
                    servers.push_back(std::make_unique<ServeProcess>(PROGRAM, setup));
                }
                if (i < CODES) {
                    makers.push_back(std::make_unique<QProcess>());
                    makers.back()->start(PROGRAM,
                                         {QStringLiteral("new-code"), QStringLiteral("--db"), db});
                }
            }
            QStringList codes;
            for (const auto &maker : makers) {
                QVERIFY(maker->waitForFinished(15'000));
                const QByteArray err = maker->readAllStandardError();
                QVERIFY2(maker->exitStatus() == QProcess::NormalExit && maker->exitCode() == 0,
                         err.constData());
                codes << QString::fromUtf8(maker->readAllStandardOutput()).trimmed();
            }
            for (const auto &server : servers)
                QVERIFY2(server->wait_until_listening(15'000), server->log().constData());

            // Each code links on one instance; every instance then saves, and another reads it.
            for (int i = 0; i < CODES; ++i) {
                const ServeProcess &on = *servers[std::size_t(i % SERVERS)];
                const HttpReply linked =
                    http_fetch(on.port, "GET", "/get-user?game=varnisk&code=" + encode(codes[i]));
                QCOMPARE(linked.status, 200);
                const QString user = QString::fromUtf8(linked.body);
                for (int s = 0; s < SERVERS; ++s) {
                    const QString name = QStringLiteral("from %1").arg(s);
                    const QByteArray text = QByteArray::number(round * 100 + i * 10 + s);
                    QCOMPARE(http_fetch(servers[std::size_t(s)]->port, "POST",
                                        for_level("/save-level", user, name), text)
                                 .status,
                             200);
                    const HttpReply read = http_fetch(servers[std::size_t((s + 1) % SERVERS)]->port,
                                                      "GET", for_level("/get-level", user, name));
                    QCOMPARE(read.status, 200);
                    QCOMPARE(read.body, text);
                }
            }
        }
    }

    void killing_the_process_mid_write_keeps_the_database_consistent() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("cloud.sqlite"));
        constexpr int WRITERS = 6;
        QStringList codes;
        for (int i = 0; i < WRITERS; ++i)
            codes << new_code(db);
        Child server(db);
        QVERIFY(server.port != 0);
        QStringList users;
        for (const QString &code : codes)
            users << QString::fromUtf8(
                http_fetch(server.port, "GET", "/get-user?game=varnisk&code=" + encode(code)).body);

        std::mutex mutex;
        std::map<std::pair<int, QString>, QByteArray> acknowledged;
        std::map<std::pair<int, QString>, QByteArray> unanswered;
        std::vector<std::thread> writers;
        for (int w = 0; w < WRITERS; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < 2000; ++i) {
                    const QString name = QStringLiteral("level %1").arg(i % 50);
                    const QByteArray data = QByteArray::number(i).repeated(200 + (i * 37) % 700);
                    const HttpReply r =
                        http_fetch(server.port, "POST", for_level("/save-level", users[w], name),
                                   data, std::chrono::seconds(5));
                    if (r.status == 0) {
                        // The service is gone; this last save may or may not have landed.
                        std::lock_guard lock(mutex);
                        unanswered[{w, name}] = data;
                        return;
                    }
                    if (r.status == 200) {
                        std::lock_guard lock(mutex);
                        acknowledged[{w, name}] = data;
                    }
                }
            });
        }
        // Killed once some saves are through, in the middle of the stream, however fast it is.
        const auto acknowledged_count = [&] {
            std::lock_guard lock(mutex);
            return acknowledged.size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(acknowledged_count() > 20, 30'000);
        QCOMPARE(server.stop(SIGKILL), -1);
        for (std::thread &t : writers)
            t.join();

        {
            QSqlDatabase check =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            check.setDatabaseName(db);
            QVERIFY(check.open());
            QSqlQuery integrity(check);
            QVERIFY(integrity.exec(QStringLiteral("PRAGMA integrity_check")) && integrity.next());
            QCOMPARE(integrity.value(0).toString(), QStringLiteral("ok"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        varnisk_cloud::Store store(db);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        for (const auto &[key, data] : acknowledged) {
            QByteArray found;
            QCOMPARE(store.get_level(varnisk_cloud::user_key(users[key.first]), key.second, &found),
                     varnisk_cloud::Store::Result::OK);
            const auto late = unanswered.find(key);
            if (late == unanswered.end() || found != late->second)
                QCOMPARE(found, data);
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCloudCli)
#include "test_cloud_cli.moc"
