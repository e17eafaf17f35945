// Several varnisk-cloud processes on one PostgreSQL database (a real server started for the
// test), with the load spread over them as a load balancer would: nothing fails, nothing is
// lost, a link code works once however it is raced, and killing one instance leaves the other
// answering with every acknowledged write in place.

#include "credentials.h"
#include "http_fetch.h"
#include "pg_fixture.h"
#include "serve_process.h"
#include "service.h"
#include "store.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace cloud_test;

namespace {

// The macro must expand to a string literal, since QStringLiteral cannot take a runtime value.
const QString PROGRAM = QStringLiteral(VARNISK_CLOUD_PROGRAM);

// A running `varnisk-cloud serve` on a free port, with four network threads and a quiet log.
struct Instance : ServeProcess {
    // Tests check that port is not 0 before they send anything; otherwise they fail with the
    // process log as the message.
    explicit Instance(const QString &db)
        : ServeProcess(
              PROGRAM, db,
              {QStringLiteral("--threads"), QStringLiteral("4"), QStringLiteral("--quiet")},
              20'000) {}
};

QStringList level_list(unsigned short port, const QString &user) {
    const HttpReply r = http_fetch(port, "GET", for_user("/get-level-list", user));
    if (r.status != 200)
        return {QStringLiteral("<status %1>").arg(r.status)};
    // The reply holds one name per line. Skipping empty parts makes an empty body an empty list
    // instead of a list with one empty name.
    return QString::fromUtf8(r.body).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The text differs for each client and level, so a mixed-up reply is noticed. Client 3, level 8
// gives 1 + 8 % 7 = 2 copies of the block and then "3/8". The block mixes \n, \r\n and a non-ASCII
// letter, so any change to line ends or encoding breaks the byte comparison.
QByteArray level_text(int client, int level) {
    return QByteArray("R..R\nö\r\n").repeated(1 + level % 7) + QByteArray::number(client) + "/" +
           QByteArray::number(level);
}

// Link codes made directly in the database, as `varnisk-cloud new-code` makes them.
QStringList new_codes(const QString &db, int count) {
    varnisk_cloud::Store store(db);
    QStringList codes;
    QString error;
    for (int i = 0; i < count; ++i) {
        // 15 * 60'000 is 900,000 milliseconds, or fifteen minutes, in the same unit as the current
        // time passed before it.
        const auto code = varnisk_cloud::issue_link_code(store, QDateTime::currentMSecsSinceEpoch(),
                                                         15 * 60'000, &error);
        // This helper returns a list, so it cannot use QVERIFY, which returns without a value.
        // qFatal ends the program instead, and callers can count on getting as many codes as they
        // asked for.
        if (!code)
            qFatal("cannot make a link code: %s", qPrintable(error));
        codes << *code;
    }
    return codes;
}

// A successful call uses the code up and returns the reply body, the user id. Any other status
// gives an empty string, which callers test for.
QString link(unsigned short port, const QString &code) {
    const HttpReply r = http_fetch(port, "GET", "/get-user?game=varnisk&code=" + encode(code));
    return r.status == 200 ? QString::fromUtf8(r.body) : QString();
}

// A fresh account, linked through the service on `port`, with one level saved; its user id, or
// empty if any step failed.
QString new_user_with_level(unsigned short port, const QString &db, const QString &name,
                            const QByteArray &text) {
    const QString user = link(port, new_codes(db, 1).constFirst());
    if (user.isEmpty() ||
        http_fetch(port, "POST", for_level("/save-level", user, name), text).status != 200)
        return {};
    return user;
}

} // namespace

class TestCloudScale : public QObject {
    Q_OBJECT

    std::unique_ptr<PgServer> _pg;

private Q_SLOTS:
    // If this fails, QtTest runs none of the tests, so they can use _pg without checking it again.
    void initTestCase() {
        _pg = std::make_unique<PgServer>();
        QVERIFY2(_pg->started(), qPrintable(_pg->error()));
    }
    void cleanupTestCase() { _pg.reset(); }

    void two_instances_share_the_load_and_lose_nothing() {
        const QString db = _pg->new_database();
        QVERIFY2(!db.isEmpty(), qPrintable(_pg->error()));
        Instance a(db);
        Instance b(db);
        QVERIFY2(a.port != 0, a.log().constData());
        QVERIFY2(b.port != 0, b.log().constData());
        const unsigned short ports[2] = {a.port, b.port};
        constexpr int CLIENTS = 16;
        constexpr int LEVELS = 12;
        const QStringList codes = new_codes(db, CLIENTS);
        // The client threads only count what goes wrong, and the main thread judges the totals
        // after joining. A QCOMPARE inside the lambda would leave only the lambda, not the test.
        std::atomic<int> failed{0};
        std::atomic<int> short_lists{0};
        // The list has its full size before the threads start, so each one writes its own element.
        // Appending from the threads could move elements that others are using.
        QStringList users(CLIENTS);
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c] {
                // Even clients link through the first instance and odd ones through the second.
                users[c] = link(ports[c % 2], codes[c]);
                if (users[c].isEmpty()) {
                    ++failed;
                    return;
                }
                for (int i = 0; i < LEVELS; ++i) {
                    // Save through one instance, list through the other.
                    const unsigned short save_port = ports[(c + i) % 2];
                    // Client 0 saves level 0 through a and lists it through b, then swaps them for
                    // level 1. The list is asked for right after the save, so an instance
                    // answering from a stale copy of its own would come up short.
                    const unsigned short list_port = ports[(c + i + 1) % 2];
                    const QString name = QStringLiteral("c%1/L%2").arg(c).arg(i);
                    if (http_fetch(save_port, "POST", for_level("/save-level", users[c], name),
                                   level_text(c, i))
                            .status != 200)
                        ++failed;
                    // Every save uses a new name and this client works alone on its account, so
                    // after level i the list must hold i + 1 names.
                    if (level_list(list_port, users[c]).size() != i + 1)
                        ++short_lists;
                }
            });
        }
        // All threads are joined before the first check. A failed QCOMPARE returns from the
        // function, and destroying a thread that is still joinable ends the program.
        for (std::thread &t : clients)
            t.join();
        QCOMPARE(failed.load(), 0);
        QCOMPARE(short_lists.load(), 0);
        int lost = 0;
        for (int c = 0; c < CLIENTS; ++c) {
            for (int i = 0; i < LEVELS; ++i) {
                for (const unsigned short port : ports) {
                    // The level was saved as "c3/L5", say, but is asked for as "L5". The read
                    // succeeds only if the service finds a level without the folder prefix.
                    const HttpReply r =
                        http_fetch(port, "GET",
                                   for_level("/get-level", users[c], QStringLiteral("L%1").arg(i)));
                    // The comparison counts as 0 or 1. With 16 clients, 12 levels and 2 ports, 384
                    // reads are checked.
                    lost += r.status != 200 || r.body != level_text(c, i);
                }
            }
        }
        QCOMPARE(lost, 0);
    }

    void a_link_code_raced_on_both_instances_works_once() {
        const QString db = _pg->new_database();
        QVERIFY2(!db.isEmpty(), qPrintable(_pg->error()));
        Instance a(db);
        Instance b(db);
        QVERIFY2(a.port != 0 && b.port != 0, (a.log() + b.log()).constData());
        constexpr int CODES = 20;
        const QStringList codes = new_codes(db, CODES);
        for (int c = 0; c < CODES; ++c) {
            // The request is built in full before the threads start, so nothing but sending it is
            // left once they are released.
            const QByteArray request = "GET /get-user?game=varnisk&code=" + encode(codes[c]) +
                                       " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
            // Each code from its own address, so that the losers stay under the address limit.
            const std::string source = "127.0.1." + std::to_string(c + 1);
            std::atomic<int> ready{0};
            int status[2] = {0, 0};
            std::thread racers[2];
            for (int i = 0; i < 2; ++i) {
                racers[i] = std::thread([&, i] {
                    ++ready;
                    // Both threads spin until the counter reaches 2, which brings the two requests
                    // as close together as possible. Without this, the first might be finished
                    // before the second starts.
                    while (ready.load() < 2)
                        std::this_thread::yield();
                    status[i] = http_raw(i == 0 ? a.port : b.port, request,
                                         std::chrono::seconds(10), source)
                                    .status;
                });
            }
            racers[0].join();
            racers[1].join();
            // Exactly one side must win. Two 200s would mean the code worked twice, and two 404s
            // that it was spent without giving anyone an account.
            QVERIFY2(
                (status[0] == 200 && status[1] == 404) || (status[0] == 404 && status[1] == 200),
                qPrintable(
                    QStringLiteral("code %1: %2 and %3").arg(c).arg(status[0]).arg(status[1])));
        }
    }

    // A PostgreSQL server that stops answering (every process of it stopped, as on a frozen
    // host) holds no request past its deadline: saves, reads and /ready get 503 by then, while
    // /health still answers. Once the server runs again, so does the service, with every
    // acknowledged save in place.
    void a_frozen_database_gives_503_by_the_deadline() {
        constexpr qint64 DEADLINE_MS = 1500;
        const QString db = _pg->new_database();
        QVERIFY2(!db.isEmpty(), qPrintable(_pg->error()));
        ServeProcess server(PROGRAM, db,
                            {QStringLiteral("--deadline-ms"), QString::number(DEADLINE_MS),
                             QStringLiteral("--workers"), QStringLiteral("2"),
                             QStringLiteral("--read-workers"), QStringLiteral("2"),
                             QStringLiteral("--quiet")},
                            20'000);
        QVERIFY2(server.port != 0, server.log().constData());
        const QString user = new_user_with_level(server.port, db, QStringLiteral("Kept"), "kept");
        QVERIFY(!user.isEmpty());
        struct Thaw {
            PgServer &pg;
            ~Thaw() { pg.thaw(); }
        } thaw{*_pg};
        QVERIFY(_pg->freeze());
        std::vector<std::pair<QByteArray, QByteArray>> requests; // target, body (POST if any)
        for (int i = 0; i < 5; ++i)
            requests.emplace_back(for_level("/save-level", user, QStringLiteral("New %1").arg(i)),
                                  "new");
        for (int i = 0; i < 5; ++i)
            requests.emplace_back(for_level("/get-level", user, QStringLiteral("Kept")),
                                  QByteArray());
        for (int i = 0; i < 3; ++i)
            requests.emplace_back("/ready", QByteArray());
        std::vector<std::pair<int, qint64>> answers(requests.size());
        std::vector<std::thread> clients;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            clients.emplace_back([&, i] {
                QElapsedTimer timer;
                timer.start();
                const auto &[target, body] = requests[i];
                const int status =
                    http_fetch(server.port, body.isEmpty() ? "GET" : "POST", target, body).status;
                answers[i] = {status, timer.elapsed()};
            });
        }
        QElapsedTimer health;
        health.start();
        QCOMPARE(http_fetch(server.port, "GET", "/health").status, 200);
        // Waiting for the database, it would take the deadline.
        QVERIFY2(health.elapsed() < DEADLINE_MS / 2, qPrintable(QString::number(health.elapsed())));
        for (std::thread &t : clients)
            t.join();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            QVERIFY2(answers[i].first == 503 && answers[i].second < DEADLINE_MS + DEADLINE_MS / 2,
                     qPrintable(QStringLiteral("%1: %2 after %3 ms")
                                    .arg(QString::fromLatin1(requests[i].first.left(20)))
                                    .arg(answers[i].first)
                                    .arg(answers[i].second)));
        }
        _pg->thaw();
        QTRY_COMPARE_WITH_TIMEOUT(http_fetch(server.port, "GET", "/ready").status, 200, 30'000);
        QCOMPARE(http_fetch(server.port, "POST",
                            for_level("/save-level", user, QStringLiteral("After")), "a")
                     .status,
                 200);
        QCOMPARE(
            http_fetch(server.port, "GET", for_level("/get-level", user, QStringLiteral("Kept")))
                .body,
            QByteArray("kept"));
    }

    // Writes sent to a frozen PostgreSQL server are answered 503 at the deadline, and a write
    // answered so has not happened once the server runs again, although its statements reach
    // the server only then; writes answered 200 have. A save is one call of the database's
    // function, a delete a transaction of several statements.
    void a_write_answered_503_did_not_happen_data() {
        QTest::addColumn<bool>("deletes");
        QTest::newRow("saves") << false;
        QTest::newRow("deletes") << true;
    }
    void a_write_answered_503_did_not_happen() {
        QFETCH(bool, deletes);
        constexpr qint64 DEADLINE_MS = 1500;
        constexpr int WRITES = 12; // more than the workers, so that some wait in the queue
        const QString db = _pg->new_database();
        QVERIFY2(!db.isEmpty(), qPrintable(_pg->error()));
        ServeProcess server(PROGRAM, db,
                            {QStringLiteral("--deadline-ms"), QString::number(DEADLINE_MS),
                             QStringLiteral("--workers"), QStringLiteral("8"),
                             QStringLiteral("--quiet")},
                            20'000);
        QVERIFY2(server.port != 0, server.log().constData());
        const QString user = new_user_with_level(server.port, db, QStringLiteral("Kept"), "kept");
        QVERIFY(!user.isEmpty());
        const auto name = [](int i) { return QStringLiteral("Level %1").arg(i); };
        for (int i = 0; deletes && i < WRITES; ++i)
            QCOMPARE(http_fetch(server.port, "POST", for_level("/save-level", user, name(i)), "l")
                         .status,
                     200);
        struct Thaw {
            PgServer &pg;
            ~Thaw() { pg.thaw(); }
        } thaw{*_pg};
        QVERIFY(_pg->freeze());
        std::vector<int> status(WRITES, 0);
        std::vector<std::thread> clients;
        for (int i = 0; i < WRITES; ++i) {
            clients.emplace_back([&, i] {
                status[std::size_t(i)] =
                    deletes
                        ? http_fetch(server.port, "GET", for_level("/delete-level", user, name(i)))
                              .status
                        : http_fetch(server.port, "POST", for_level("/save-level", user, name(i)),
                                     "frozen")
                              .status;
            });
        }
        for (std::thread &t : clients)
            t.join();
        _pg->thaw();
        QTRY_COMPARE_WITH_TIMEOUT(http_fetch(server.port, "GET", "/ready").status, 200, 30'000);
        // A write still on its way is done (or given up) by the time a later write of the same
        // account is through: it holds the account's row.
        QCOMPARE(http_fetch(server.port, "POST",
                            for_level("/save-level", user, QStringLiteral("After")), "a")
                     .status,
                 200);
        const QStringList listed = level_list(server.port, user);
        int refused = 0;
        for (int i = 0; i < WRITES; ++i) {
            const int got = status[std::size_t(i)];
            QVERIFY2(got == 200 || got == 503,
                     qPrintable(QStringLiteral("%1: %2").arg(name(i)).arg(got)));
            refused += got == 503;
            QVERIFY2(listed.contains(name(i)) == (deletes ? got != 200 : got == 200),
                     qPrintable(QStringLiteral("%1 answered %2, listed: %3")
                                    .arg(name(i))
                                    .arg(got)
                                    .arg(listed.join(QLatin1Char(',')))));
        }
        QVERIFY(refused > 0);
    }

    // The database's URI, password and all, can come from a file (such as a systemd
    // credential) or the environment, and so stays out of the process list and the log.
    void the_database_password_stays_out_of_the_process_list_data() {
        QTest::addColumn<bool>("from_file");
        QTest::newRow("--db-file") << true;
        QTest::newRow("VARNISK_CLOUD_DB") << false;
    }
    void the_database_password_stays_out_of_the_process_list() {
        QFETCH(bool, from_file);
        const QString db = _pg->new_database();
        QVERIFY2(!db.isEmpty(), qPrintable(_pg->error()));
        // The test server trusts local connections, so the password is carried, not needed.
        QString with_password = db;
        with_password.replace(QStringLiteral("postgresql://varnisk@"),
                              QStringLiteral("postgresql://varnisk:Secret-Word-42@"));
        // If the URI had another form, replace() would change nothing, and the checks below would
        // pass with no password to hide.
        QVERIFY(with_password != db);
        // Declared before the service and so destroyed after it, which keeps the credential file
        // in place for as long as the process runs.
        QTemporaryDir dir;
        ServeSetup setup;
        setup.arguments = QStringList{QStringLiteral("--quiet")};
        if (from_file) {
            QFile credential(dir.filePath(QStringLiteral("db")));
            QVERIFY(credential.open(QIODevice::WriteOnly));
            // The newline imitates a file written as text. The service must not take it as part of
            // the URI. The file is closed before the process starts, so the content is fully
            // written by then.
            credential.write(with_password.toUtf8() + "\n");
            credential.close();
            setup.arguments << QStringLiteral("--db-file") << credential.fileName();
        } else {
            setup.environment.insert(QStringLiteral("VARNISK_CLOUD_DB"), with_password);
        }
        ServeProcess server(PROGRAM, setup);
        QVERIFY2(server.port != 0, server.log().constData());
        // This shows that the service really works with the URI it was given. The link code is
        // made through the plain URI, which names the same database.
        QVERIFY(!new_user_with_level(server.port, db, QStringLiteral("L"), "l").isEmpty());
        // Linux shows a process's arguments here, separated by NUL bytes. QByteArray searches past
        // those, so contains() sees all of them.
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(server.pid()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        const QByteArray arguments = cmdline.readAll();
        // Finding the subcommand proves that the arguments were really read. An empty result would
        // pass the password check without showing anything.
        QVERIFY(arguments.contains("serve"));
        QVERIFY2(!arguments.contains("Secret-Word-42"), arguments.constData());
        QVERIFY2(!server.log().contains("Secret-Word-42"), server.log().constData());
        // The masked form must be present, which shows that the URI was logged with its password
        // replaced and not merely left out.
        QVERIFY2(server.log().contains("varnisk:***@"), server.log().constData());
    }

    void killing_one_instance_loses_no_acknowledged_write() {
        const QString db = _pg->new_database();
        QVERIFY2(!db.isEmpty(), qPrintable(_pg->error()));
        Instance a(db);
        Instance b(db);
        QVERIFY2(a.port != 0 && b.port != 0, (a.log() + b.log()).constData());
        constexpr int CLIENTS = 8;
        const QStringList codes = new_codes(db, CLIENTS);
        QStringList users;
        for (const QString &code : codes)
            users << link(b.port, code);
        QVERIFY(!users.contains(QString()));

        // Bounded by count, so that an account stays far below the service's level limit
        // whatever the machine's speed: each client saves at most BEFORE new levels until a dies
        // (the kill comes after KILL_AFTER saves on a in all) and AFTER more once it has died.
        constexpr int BEFORE = 200;
        constexpr int AFTER = 60;
        constexpr int KILL_AFTER = 10 * CLIENTS;
        std::atomic<bool> killed{false};
        std::atomic<int> waiting_for_kill{0};
        std::atomic<int> acked_by_a{0};
        std::atomic<int> acked_by_b_after_kill{0};
        std::atomic<int> failed_on_b{0};
        std::mutex acked_mutex;
        std::vector<std::pair<int, int>> acked; // (client, level)
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back([&, c] {
                int after = 0;
                for (int i = 0; after < AFTER; ++i) {
                    const bool after_kill = killed;
                    if (!after_kill && i == BEFORE) {
                        ++waiting_for_kill;
                        while (!killed)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        continue;
                    }
                    after += after_kill;
                    const bool to_a = i % 2 == 0;
                    const HttpReply r =
                        http_fetch(to_a ? a.port : b.port, "POST",
                                   for_level("/save-level", users[c], QStringLiteral("L%1").arg(i)),
                                   level_text(c, i), std::chrono::seconds(10));
                    if (r.status == 200) {
                        std::lock_guard lock(acked_mutex);
                        acked.emplace_back(c, i);
                        if (to_a)
                            ++acked_by_a;
                        else if (after_kill)
                            ++acked_by_b_after_kill;
                    } else if (!to_a) {
                        ++failed_on_b;
                    }
                }
            });
        }
        QElapsedTimer running;
        running.start();
        while (acked_by_a < KILL_AFTER && waiting_for_kill < CLIENTS && running.elapsed() < 60'000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        a.kill();
        killed = true;
        for (std::thread &t : clients)
            t.join();

        QCOMPARE(failed_on_b.load(), 0);
        QVERIFY(acked_by_a.load() > 0);
        QVERIFY(acked_by_b_after_kill.load() > 0);
        int lost = 0;
        for (const auto &[c, i] : acked) {
            const HttpReply r = http_fetch(
                b.port, "GET", for_level("/get-level", users[c], QStringLiteral("L%1").arg(i)));
            lost += r.status != 200 || r.body != level_text(c, i);
        }
        QCOMPARE(lost, 0);
        qInfo("%d writes acknowledged, %d of them by the killed instance", int(acked.size()),
              acked_by_a.load());
    }
};

QTEST_GUILESS_MAIN(TestCloudScale)
#include "test_cloud_scale.moc"
