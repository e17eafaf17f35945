// The varnisk-cloud program itself, run as a child process: new-code, the command line, stopping
// on signals, persistence across runs, and a database that survives the process being killed
// in the middle of writes.

#include "credentials.h"
#include "http_fetch.h"
#include "serve_process.h"
#include "store.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <map>
#include <mutex>
#include <thread>

using namespace cloud_test;

namespace {

const QString PROGRAM = QStringLiteral(VARNISK_CLOUD_PROGRAM);

// A running `varnisk-cloud serve` on a free port.
struct Child : ServeProcess {
    explicit Child(const QString &db) : ServeProcess(PROGRAM, db) {}
};

struct Run {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QStringList &arguments) {
    QProcess process;
    process.start(PROGRAM, arguments);
    Run r;
    if (process.waitForFinished(15'000) && process.exitStatus() == QProcess::NormalExit)
        r.exit_code = process.exitCode();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

QString new_code(const QString &db) {
    const Run r = run({QStringLiteral("new-code"), QStringLiteral("--db"), db});
    return r.exit_code == 0 ? QString::fromUtf8(r.out).trimmed() : QString();
}

QByteArray for_level(const char *path, const QString &user, const QString &name) {
    return QByteArray(path) + "?game=varnisk&user_id=" + encode(user) +
           "&level_name=" + encode(name);
}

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
        const QString db = dir.filePath(QStringLiteral("new/folder/cloud.sqlite"));
        const Run made = run({QStringLiteral("new-code"), QStringLiteral("--db"), db});
        QCOMPARE(made.exit_code, 0);
        const QString code = QString::fromUtf8(made.out).trimmed();
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}$"))
                     .match(code)
                     .hasMatch(),
                 made.out);
        QVERIFY2(made.err.contains("15 minutes"), made.err);
        QCOMPARE(QFile::permissions(db) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());

        QString user;
        {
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
            QCOMPARE(server.stop(signal), 0);
            const QByteArray log = server.log();
            QVERIFY2(log.contains(user.left(6).toUtf8()), log);
            QVERIFY2(!log.contains(user.toUtf8()), log);
            QVERIFY2(!log.contains(code.toUtf8()) &&
                         !log.contains(QString(code).remove(QLatin1Char('-')).toUtf8()),
                     log);
        }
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
        QTest::newRow("unknown option") << QStringList{"--verbose"};
        QTest::newRow("new-code with a serve option") << QStringList{"new-code", "--port", "1"};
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

    void bad_database_uris_are_refused_data() {
        QTest::addColumn<QString>("uri");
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
        QVERIFY2(!r.err.contains("SECRET"), r.err.constData());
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
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        QCOMPARE(server.stop(SIGKILL), -1);
        for (std::thread &t : writers)
            t.join();
        QVERIFY(acknowledged.size() > 20);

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
                     varnisk_cloud::Store::Result::ok);
            const auto late = unanswered.find(key);
            if (late == unanswered.end() || found != late->second)
                QCOMPARE(found, data);
        }
    }
};

QTEST_GUILESS_MAIN(TestCloudCli)
#include "test_cloud_cli.moc"
