// The store on both engines: SQLite in a temporary folder and a real PostgreSQL server started
// for the test (never a stand-in). Every test runs once per engine. Several Store objects on one
// database stand for several threads or several instances of the service.

#include "credentials.h"
#include "pg_fixture.h"
#include "store.h"
#include "store_fixture.h"
#include "store_schema.h"
#include "worker_pool.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace varnisk_cloud;
using Result = Store::Result;
using namespace cloud_test;

class TestCloudStore : public QObject {
    Q_OBJECT

    Databases _databases; // the PostgreSQL server starts on first use, shared by the tests
    QString _location;

    bool _postgresql() const {
        QFETCH_GLOBAL(bool, pg);
        return pg;
    }

    // A store on this test's database that has an account; its key in *key.
    QString _linked(Store &store, QByteArray *key) { return link_account(store, key); }

private Q_SLOTS:
    void initTestCase_data() {
        QTest::addColumn<bool>("pg");
        QTest::newRow("sqlite") << false;
        QTest::newRow("postgresql") << true;
    }

    void init() {
        _location = _databases.fresh(_postgresql());
        QVERIFY2(!_location.isEmpty(), qPrintable(_databases.error()));
    }

    void levels_are_kept_and_counted() {
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        QCOMPARE(store.engine(),
                 _postgresql() ? DbLocation::Engine::POSTGRESQL : DbLocation::Engine::SQLITE);
        QByteArray key;
        QVERIFY(!_linked(store, &key).isEmpty());
        const QByteArray bytes("R\0\xff\r\n", 5);
        QCOMPARE(store.save_level(key, QStringLiteral("A"), bytes, 3, T0), Result::OK);
        QCOMPARE(store.save_level(key, QStringLiteral("pack/B"), "b", 3, T0), Result::OK);
        QCOMPARE(store.save_level(key, QStringLiteral("A"), "a2", 3, T0), Result::OK);
        QCOMPARE(store.save_level(key, QStringLiteral("C"), QByteArray(), 3, T0), Result::OK);
        int count = -1;
        QCOMPARE(store.level_count(key, &count), Result::OK);
        QCOMPARE(count, 3);
        // Full: a new name is refused, overwriting is not.
        QCOMPARE(store.save_level(key, QStringLiteral("D"), "d", 3, T0), Result::FULL);
        QCOMPARE(store.save_level(key, QStringLiteral("C"), "c2", 3, T0), Result::OK);
        QCOMPARE(names(store, key), (QStringList{"A", "pack/B", "C"}));
        QByteArray data;
        QCOMPARE(store.get_level(key, QStringLiteral("B"), &data), Result::OK);
        QCOMPARE(data, QByteArray("b"));
        QCOMPARE(store.get_level(key, QStringLiteral("C"), &data), Result::OK);
        QCOMPARE(data, QByteArray("c2"));
        QCOMPARE(store.delete_level(key, QStringLiteral("B")), Result::OK);
        QCOMPARE(store.delete_level(key, QStringLiteral("B")), Result::NO_LEVEL);
        QCOMPARE(store.level_count(key, &count), Result::OK);
        QCOMPARE(count, 2);
        QCOMPARE(store.save_level(key, QStringLiteral("D"), "d", 3, T0), Result::OK);
        QCOMPARE(names(store, key), (QStringList{"A", "C", "D"}));
        // Bytes come back as they went in, also through a second connection.
        Store other(_location);
        QCOMPARE(other.get_level(key, QStringLiteral("A"), &data), Result::OK);
        QCOMPARE(data, QByteArray("a2"));
        const QByteArray stranger = user_key(new_user_id());
        QCOMPARE(other.get_level(stranger, QStringLiteral("A"), &data), Result::NO_USER);
        QStringList none;
        QCOMPARE(other.list_levels(stranger, &none), Result::NO_USER);
        QCOMPARE(other.save_level(stranger, QStringLiteral("A"), "x", 3, T0), Result::NO_USER);
    }

    // The editor shows, fetches and deletes a level by the part after its last "/", so no two
    // levels of one account may share that part.
    void names_sharing_a_last_part_are_refused_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Result>("result");
        const auto row = [](const char *tag, QStringList existing, const char *name, Result r) {
            QTest::newRow(tag) << existing << QString::fromUtf8(name) << r;
        };
        row("folder name after a plain one", {"hard"}, "Cave 3/hard", Result::NAME_TAKEN);
        row("plain name after a folder one", {"Cave 3/hard"}, "hard", Result::NAME_TAKEN);
        row("two folders, one last part", {"a/hard"}, "b/hard", Result::NAME_TAKEN);
        row("deeper folder", {"a/hard"}, "x/y/hard", Result::NAME_TAKEN);
        row("same name again overwrites", {"hard"}, "hard", Result::OK);
        row("same folder name again overwrites", {"Cave 3/hard"}, "Cave 3/hard", Result::OK);
        row("folder part may repeat", {"Cave 3/hard"}, "Cave 3/easy", Result::OK);
        row("a name equal to a folder", {"Cave 3/hard"}, "Cave 3", Result::OK);
        row("case differs", {"hard"}, "x/Hard", Result::OK);
        row("trailing space differs", {"hard"}, "x/hard ", Result::OK);
    }
    void names_sharing_a_last_part_are_refused() {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(Result, result);
        Store store(_location);
        QByteArray key;
        QVERIFY(!_linked(store, &key).isEmpty());
        for (const QString &n : existing)
            QCOMPARE(store.save_level(key, n, "old " + n.toUtf8(), 10, T0), Result::OK);
        QCOMPARE(store.save_level(key, name, "new", 10, T0), result);
        QByteArray data;
        QCOMPARE(store.get_level(key, existing.first(), &data), Result::OK);
        QCOMPARE(data,
                 existing.first() == name ? QByteArray("new") : "old " + existing.first().toUtf8());
        QStringList expected = existing;
        if (result == Result::OK && !existing.contains(name))
            expected << name;
        QCOMPARE(names(store, key), expected);
        int count = -1;
        QCOMPARE(store.level_count(key, &count), Result::OK);
        QCOMPARE(count, expected.size());
    }

    // Levels stored before the rule above may share a last part: a whole name still finds its
    // level, the shared last part alone is ambiguous, and an exact name beats a last part.
    void a_name_is_found_whole_or_by_its_last_part_data() {
        QTest::addColumn<QStringList>("existing"); // the later ones stored past the rule
        QTest::addColumn<QString>("asked");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QByteArray>("found");
        QTest::newRow("by last part")
            << QStringList{"a/hard"} << "hard" << Result::OK << QByteArray("a/hard");
        QTest::newRow("other folder")
            << QStringList{"a/hard"} << "b/hard" << Result::NO_LEVEL << QByteArray();
        QTest::newRow("part of a part")
            << QStringList{"a/hard"} << "har" << Result::NO_LEVEL << QByteArray();
        QTest::newRow("shared last part")
            << QStringList{"a/hard", "b/hard"} << "hard" << Result::AMBIGUOUS << QByteArray();
        QTest::newRow("whole name of a shared part")
            << QStringList{"a/hard", "b/hard"} << "b/hard" << Result::OK << QByteArray("b/hard");
        QTest::newRow("exact before last part")
            << QStringList{"x/hard", "hard"} << "hard" << Result::OK << QByteArray("hard");
    }
    void a_name_is_found_whole_or_by_its_last_part() {
        QFETCH(QStringList, existing);
        QFETCH(QString, asked);
        QFETCH(Result, result);
        QFETCH(QByteArray, found);
        Store store(_location);
        QByteArray key;
        QVERIFY(!_linked(store, &key).isEmpty());
        QCOMPARE(store.save_level(key, existing.first(), existing.first().toUtf8(), 10, T0),
                 Result::OK);
        {
            Raw raw(_location);
            for (const QString &name : existing.mid(1))
                QCOMPARE(
                    raw.exec(QStringLiteral("INSERT INTO levels (user_key, name, base_name,"
                                            " data, updated_at) VALUES (?, ?, ?, ?, ?)"),
                             {key, name, name.section(QLatin1Char('/'), -1), name.toUtf8(), T0}),
                    QString());
        }
        QByteArray data;
        QCOMPARE(store.get_level(key, asked, &data), result);
        if (result == Result::OK)
            QCOMPARE(data, found);
    }

    // Two connections are two instances of the service: a code raced on all of them succeeds
    // exactly once.
    void a_link_code_raced_on_many_connections_works_once() {
        constexpr int RACERS = 6;
        constexpr int CODES = 8;
        std::vector<std::unique_ptr<Store>> stores;
        for (int i = 0; i < RACERS; ++i) {
            stores.push_back(std::make_unique<Store>(_location));
            QVERIFY2(stores.back()->is_open(), qPrintable(stores.back()->error()));
        }
        QStringList codes;
        for (int c = 0; c < CODES; ++c) {
            codes << new_link_code();
            QCOMPARE(stores[0]->create_account(new_user_id(), codes.last(), T0 + MINUTE, T0),
                     Result::OK);
        }
        // Each store belongs to its thread from here on.
        std::vector<std::unique_ptr<Store>> owned = std::move(stores);
        std::atomic<int> wins[CODES] = {};
        std::atomic<int> losses[CODES] = {};
        std::atomic<int> other{0};
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < RACERS; ++i) {
            threads.emplace_back([&, i] {
                ThrottleRules generous;
                generous.max_failures = 1000;
                ++ready;
                while (ready.load() < RACERS)
                    std::this_thread::yield();
                for (int c = 0; c < CODES; ++c) {
                    QString id;
                    qint64 wait = 0;
                    const Result r = owned[i]->redeem_code(
                        codes[c], QStringLiteral("10.0.0.%1").arg(i), generous, T0, &id, &wait);
                    (r == Result::OK ? wins[c] : r == Result::NO_CODE ? losses[c] : other)++;
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(other.load(), 0);
        for (int c = 0; c < CODES; ++c) {
            QCOMPARE(wins[c].load(), 1);
            QCOMPARE(losses[c].load(), RACERS - 1);
        }
    }

    void link_codes_expire_and_unlinked_accounts_go() {
        Store store(_location);
        const QString id = new_user_id();
        const QString code = new_link_code();
        QCOMPARE(store.create_account(id, code, T0 + MINUTE, T0), Result::OK);
        QCOMPARE(store.create_account(new_user_id(), code, T0 + MINUTE, T0), Result::DUPLICATE);
        QString got;
        qint64 wait = 0;
        QCOMPARE(store.redeem_code(code, QStringLiteral("a"), {}, T0 + MINUTE, &got, &wait),
                 Result::NO_CODE);
        // The account behind the expired code is gone too.
        int count = 0;
        QCOMPARE(store.level_count(user_key(id), &count), Result::NO_USER);
        QCOMPARE(store.redeem_code(code, QStringLiteral("a"), {}, T0, &got, &wait),
                 Result::NO_CODE);
    }

    // The limits live in the database, so two connections (two instances) share them.
    void wrong_code_limits_are_shared_by_every_connection() {
        Store first(_location);
        Store second(_location);
        ThrottleRules rules;
        rules.max_failures = 3;
        rules.window_ms = MINUTE;
        rules.block_ms = 2 * MINUTE;
        const auto attempt = [&](Store &s, const char *scope, qint64 at, const QString &code,
                                 qint64 *wait = nullptr) {
            QString id;
            qint64 w = 0;
            const Result r = s.redeem_code(code, QLatin1String(scope), rules, at, &id, &w);
            if (wait)
                *wait = w;
            return r;
        };
        const QString wrong = QStringLiteral("ZZZZZZZZZZZZZZZZ");
        QCOMPARE(attempt(first, "A", T0, wrong), Result::NO_CODE);
        QCOMPARE(attempt(second, "A", T0 + 1, wrong), Result::NO_CODE);
        QCOMPARE(attempt(first, "A", T0 + 2, wrong), Result::NO_CODE); // the third: blocked now
        qint64 wait = 0;
        const QString good = new_link_code();
        QCOMPARE(first.create_account(new_user_id(), good, T0 + 10 * MINUTE, T0), Result::OK);
        QCOMPARE(attempt(second, "A", T0 + 3, good, &wait), Result::LIMITED);
        QCOMPARE(wait, 2 * MINUTE - 1);
        // Another scope is not blocked, and the refused attempt did not use up the code.
        QCOMPARE(attempt(second, "B", T0 + 4, good), Result::OK);
        // Wrong codes from many other scopes do not refuse a scope of its own.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(attempt(i % 2 ? first : second, qPrintable(QStringLiteral("S%1").arg(i)),
                             T0 + 10 + i, wrong),
                     Result::NO_CODE);
        const QString later = new_link_code();
        QCOMPARE(first.create_account(new_user_id(), later, T0 + 10 * MINUTE, T0), Result::OK);
        QCOMPARE(attempt(first, "G", T0 + 40, later), Result::OK);
        // A's block ends on time.
        const QString third = new_link_code();
        QCOMPARE(first.create_account(new_user_id(), third, T0 + 10 * MINUTE, T0), Result::OK);
        QCOMPARE(attempt(first, "A", T0 + 2 + 2 * MINUTE - 1, third), Result::LIMITED);
        QCOMPARE(attempt(second, "A", T0 + 2 + 2 * MINUTE, third), Result::OK);
    }

    void saves_from_many_connections_lose_nothing() {
        constexpr int THREADS = 6;
        constexpr int LEVELS = 15;
        QByteArray key;
        {
            Store store(_location);
            QVERIFY(!_linked(store, &key).isEmpty());
        }
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t) {
            threads.emplace_back([&, t] {
                Store store(_location);
                for (int i = 0; i < LEVELS; ++i) {
                    const QString name = QStringLiteral("t%1-L%2").arg(t).arg(i);
                    const QByteArray text = name.toUtf8();
                    // Each level is saved twice; only the first save counts it.
                    for (int round = 0; round < 2; ++round) {
                        if (store.save_level(key, name, text, 1000, T0) != Result::OK) {
                            ++failures;
                            qWarning("%s", qPrintable(store.error()));
                        }
                    }
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(failures.load(), 0);
        Store store(_location);
        int count = -1;
        QCOMPARE(store.level_count(key, &count), Result::OK);
        QCOMPARE(count, THREADS * LEVELS);
        QCOMPARE(names(store, key).size(), THREADS * LEVELS);
    }

    // A lock held by someone else makes a write answer busy once the deadline has passed, not
    // after the longer busy timeout.
    void a_held_lock_gives_busy_by_the_deadline() {
        Store store(_location, 20'000);
        QByteArray key;
        QVERIFY(!_linked(store, &key).isEmpty());
        Raw holder(_location);
        QCOMPARE(holder.exec(_postgresql() ? QStringLiteral("BEGIN")
                                           : QStringLiteral("BEGIN IMMEDIATE")),
                 QString());
        if (_postgresql())
            QCOMPARE(holder.exec(QStringLiteral("LOCK TABLE users IN EXCLUSIVE MODE")), QString());
        QElapsedTimer timer;
        timer.start();
        store.set_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(400));
        const Result saved = store.save_level(key, QStringLiteral("x"), "x", 10, T0);
        const qint64 took = timer.elapsed();
        QVERIFY2(saved == Result::BUSY, qPrintable(store.error()));
        QVERIFY2(took >= 250 && took < 2'000, qPrintable(QString::number(took)));
        // Reads do not wait for writers.
        QByteArray data;
        store.set_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(400));
        QCOMPARE(store.get_level(key, QStringLiteral("x"), &data), Result::NO_LEVEL);
        // A deadline already past is busy at once.
        store.set_deadline(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
        QCOMPARE(store.get_level(key, QStringLiteral("x"), &data), Result::BUSY);
        QCOMPARE(holder.exec(QStringLiteral("ROLLBACK")), QString());
        store.set_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(5));
        QCOMPARE(store.save_level(key, QStringLiteral("x"), "x", 10, T0), Result::OK);
        store.clear_deadline();
        QCOMPARE(store.ping(), Result::OK);
    }

    // Two writers of this process behind a lock held by someone else both give up by their
    // deadline: the one queued behind the other does not start a full wait of its own after it.
    void queued_writers_give_up_by_the_deadline() {
        constexpr auto DEADLINE = std::chrono::milliseconds(1500);
        QByteArray key;
        {
            Store store(_location);
            QVERIFY(!_linked(store, &key).isEmpty());
        }
        constexpr int WRITERS = 2;
        std::array<Result, WRITERS> results{};
        std::array<qint64, WRITERS> took{};
        std::array<QString, WRITERS> errors;
        std::atomic<int> opened{0};
        std::promise<void> go;
        const std::shared_future<void> started = go.get_future().share();
        std::vector<std::thread> writers;
        for (int w = 0; w < WRITERS; ++w) {
            writers.emplace_back([&, w] {
                Store store(_location, 20'000); // opened before the lock is taken
                ++opened;
                started.wait();
                QElapsedTimer timer;
                timer.start();
                store.set_deadline(std::chrono::steady_clock::now() + DEADLINE);
                results[w] = store.save_level(key, QStringLiteral("w%1").arg(w), "x", 10, T0);
                took[w] = timer.elapsed();
                errors[w] = store.error();
            });
        }
        while (opened < WRITERS)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Raw holder(_location);
        const QString begun = holder.exec(_postgresql() ? QStringLiteral("BEGIN")
                                                        : QStringLiteral("BEGIN IMMEDIATE"));
        const QString locked =
            _postgresql() ? holder.exec(QStringLiteral("LOCK TABLE users IN EXCLUSIVE MODE"))
                          : QString();
        go.set_value();
        for (std::thread &t : writers)
            t.join();
        QCOMPARE(begun, QString());
        QCOMPARE(locked, QString());
        QCOMPARE(holder.exec(QStringLiteral("ROLLBACK")), QString());
        for (int w = 0; w < WRITERS; ++w) {
            QVERIFY2(results[w] == Result::BUSY, qPrintable(errors[w]));
            // A full wait of its own after the other's would take twice the deadline.
            QVERIFY2(took[w] < DEADLINE.count() + DEADLINE.count() / 2,
                     qPrintable(QStringLiteral("%1 ms: %2").arg(took[w]).arg(errors[w])));
        }
    }

    // Another thread can cancel a statement that waits (here for a lock, with no deadline to
    // end the wait): the call answers busy at once and the connection stays usable.
    void a_running_statement_can_be_cancelled() {
        if (!_postgresql()) {
            QVERIFY(!Store(_location).canceller());
            QSKIP("SQLite's waits end by themselves");
        }
        Store store(_location, 20'000);
        QByteArray key;
        QVERIFY(!_linked(store, &key).isEmpty());
        const std::function<void()> cancel = store.canceller();
        QVERIFY(cancel);
        Raw holder(_location);
        QCOMPARE(holder.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(holder.exec(QStringLiteral("LOCK TABLE users IN EXCLUSIVE MODE")), QString());
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            cancel();
        });
        QElapsedTimer timer;
        timer.start();
        const Result saved = store.save_level(key, QStringLiteral("x"), "x", 10, T0);
        const qint64 took = timer.elapsed();
        canceller.join();
        QCOMPARE(holder.exec(QStringLiteral("ROLLBACK")), QString());
        QVERIFY2(saved == Result::BUSY, qPrintable(store.error()));
        QVERIFY2(took >= 300 && took < 3'000, qPrintable(QString::number(took)));
        QCOMPARE(store.save_level(key, QStringLiteral("x"), "x", 10, T0), Result::OK);
        QCOMPARE(names(store, key), QStringList{"x"});
    }

    // A worker's statement still running at its job's deadline is cancelled by the pool, even
    // one that was given a longer time limit of its own (here the job lifts its deadline).
    void the_pool_cancels_a_statement_running_past_the_deadline() {
        if (!_postgresql())
            QSKIP("SQLite's waits end by themselves");
        QByteArray key;
        {
            Store store(_location);
            QVERIFY(!_linked(store, &key).isEmpty());
        }
        // Declared before the pool, whose job uses them until the pool has stopped.
        std::promise<std::pair<Result, qint64>> done;
        QElapsedTimer timer;
        WorkerPool pool(1, 4, [&] { return std::make_unique<Store>(_location, 20'000); });
        pool.start();
        Raw holder(_location);
        QCOMPARE(holder.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(holder.exec(QStringLiteral("LOCK TABLE users IN EXCLUSIVE MODE")), QString());
        timer.start();
        QVERIFY(pool.submit(
            std::chrono::steady_clock::now() + std::chrono::milliseconds(500), [&](Store *store) {
                store->clear_deadline(); // waits up to 20 s for the lock
                const Result r = store->save_level(key, QStringLiteral("x"), "x", 10, T0);
                done.set_value({r, timer.elapsed()});
            }));
        auto answer = done.get_future();
        const bool finished = answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        QCOMPARE(holder.exec(QStringLiteral("ROLLBACK")), QString());
        QVERIFY(finished);
        const auto [result, took] = answer.get();
        QCOMPARE(result, Result::BUSY);
        QVERIFY2(took >= 450 && took < 2'000, qPrintable(QString::number(took)));
        pool.stop();
    }

    // A cancel sent at a job's deadline can reach the server late (here its postmaster is
    // stopped, so the cancel request waits). It must not end the statement of the worker's next
    // job: the worker waits for the cancel to be through before it runs that job.
    void a_late_cancel_does_not_end_the_next_job() {
        if (!_postgresql())
            QSKIP("SQLite has no cancel requests");
        QByteArray key;
        {
            Store store(_location);
            QVERIFY(!_linked(store, &key).isEmpty());
        }
        PgServer *server = _databases.server();
        std::promise<Result> first, second;
        WorkerPool pool(1, 4, [&] { return std::make_unique<Store>(_location, 20'000); });
        pool.start();
        Raw holder(_location);
        struct Thaw {
            PgServer &pg;
            ~Thaw() { pg.thaw(); }
        } thaw{*server};
        const auto save = [&](std::promise<Result> &done, const QString &name) {
            return [&done, &key, name](Store *store) {
                if (!store)
                    return done.set_value(Result::BUSY);
                store->clear_deadline(); // waits up to 20 s for the lock
                done.set_value(store->save_level(key, name, "x", 10, T0));
            };
        };
        const auto now = [] { return std::chrono::steady_clock::now(); };
        QCOMPARE(holder.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(holder.exec(QStringLiteral("LOCK TABLE users IN EXCLUSIVE MODE")), QString());
        QVERIFY(server->freeze_postmaster());
        QVERIFY(pool.submit(now() + std::chrono::milliseconds(200), save(first, "first")));
        QTest::qWait(600); // past the deadline: the pool's cancel now waits for the postmaster
        QCOMPARE(holder.exec(QStringLiteral("ROLLBACK")), QString());
        auto first_done = first.get_future();
        QVERIFY(first_done.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
        QCOMPARE(first_done.get(), Result::OK);

        QCOMPARE(holder.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(holder.exec(QStringLiteral("LOCK TABLE users IN EXCLUSIVE MODE")), QString());
        QVERIFY(pool.submit(now() + std::chrono::seconds(20), save(second, "second")));
        QTest::qWait(300);
        server->thaw(); // the cancel goes through while the second job waits for the lock
        QTest::qWait(300);
        QCOMPARE(holder.exec(QStringLiteral("ROLLBACK")), QString());
        auto second_done = second.get_future();
        QVERIFY(second_done.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
        QCOMPARE(second_done.get(), Result::OK);
        pool.stop();
        Store store(_location);
        QCOMPARE(names(store, key), (QStringList{"first", "second"}));
    }

    // A database of the first version (no level count, no limits) is upgraded in place.
    void an_old_database_is_upgraded() {
        const QByteArray key = user_key(new_user_id());
        {
            Raw old(_location);
            QCOMPARE(create_old_database(old, 1, _postgresql(), key), QString());
        }
        Store store(_location);
        QVERIFY2(store.is_open(), qPrintable(store.error()));
        int count = -1;
        QCOMPARE(store.level_count(key, &count), Result::OK);
        QCOMPARE(count, 2);
        QCOMPARE(names(store, key), (QStringList{"one", "pack/two"}));
        QCOMPARE(store.save_level(key, QStringLiteral("x/one"), "x", 10, T0), Result::NAME_TAKEN);
        QCOMPARE(store.save_level(key, QStringLiteral("three"), "3", 10, T0), Result::OK);
        QCOMPARE(store.level_count(key, &count), Result::OK);
        QCOMPARE(count, 3);
        QString id;
        qint64 wait = 0;
        QCOMPARE(store.redeem_code(QStringLiteral("ZZZZZZZZZZZZZZZZ"), QStringLiteral("a"), {}, T0,
                                   &id, &wait),
                 Result::NO_CODE);
    }

    void a_newer_database_is_refused() {
        {
            Store store(_location);
            QVERIFY(store.is_open());
        }
        {
            Raw raw(_location);
            QCOMPARE(raw.exec(_postgresql()
                                  ? QStringLiteral("UPDATE schema_version SET version = 99")
                                  : QStringLiteral("PRAGMA user_version=99")),
                     QString());
        }
        Store store(_location);
        QVERIFY(!store.is_open());
        QVERIFY2(store.error().contains(QLatin1String("newer")), qPrintable(store.error()));
    }

    // Instances starting together on an empty database create the tables once between them.
    void connections_opening_together_all_work() {
        constexpr int COUNT = 5;
        std::atomic<int> opened{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < COUNT; ++i) {
            threads.emplace_back([&] {
                Store store(_location);
                if (store.is_open() && store.ping() == Result::OK)
                    ++opened;
                else
                    qWarning("%s", qPrintable(store.error()));
            });
        }
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(opened.load(), COUNT);
    }

    // A PostgreSQL connection that the server drops is opened again on the next call.
    void a_dropped_connection_is_reopened() {
        if (!_postgresql())
            QSKIP("SQLite has no server that could drop the connection");
        Store store(_location);
        QByteArray key;
        QVERIFY(!_linked(store, &key).isEmpty());
        {
            Raw admin(_location);
            QCOMPARE(admin.exec(QStringLiteral(
                         "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                         " WHERE datname = current_database() AND pid <> pg_backend_pid()")),
                     QString());
        }
        QCOMPARE(store.save_level(key, QStringLiteral("after"), "a", 10, T0), Result::OK);
        QCOMPARE(names(store, key), QStringList{"after"});
    }
};

QTEST_GUILESS_MAIN(TestCloudStore)
#include "test_cloud_store.moc"
