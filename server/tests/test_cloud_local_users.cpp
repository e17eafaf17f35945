// The service against other local users, run as a child process: database files and folders
// that another user owns or may write, log files planted in shared folders, and a database
// password on the command line, which every local user can read.

#include "serve_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace cloud_test;

namespace {

const QString PROGRAM = QStringLiteral(VARNISK_CLOUD_PROGRAM);

using Run = ProgramRun;

Run run(const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
    return run_program(PROGRAM, arguments, environment);
}

// Another local user for the tests that plant files: nobody.
constexpr uid_t OTHER_USER = 65534;
constexpr gid_t OTHER_GROUP = 65534;

bool write_file(const QString &path, const QByteArray &bytes, mode_t mode) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QByteArray file_bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Turns the kernel's protection of links in sticky folders off for the life of the object (and
// back on after), so that a test sees the service's own check; ok() is false if it cannot.
class LinksUnprotected {
public:
    LinksUnprotected() : _before(file_bytes(PATH).trimmed()) {
        _ok = _before == "0" || (_before == "1" && _put("0"));
    }
    ~LinksUnprotected() {
        if (_before == "1")
            _put("1");
    }
    bool ok() const { return _ok; }

private:
    static bool _put(const QByteArray &value) {
        QFile file(PATH);
        return file.open(QIODevice::WriteOnly) && file.write(value + '\n') > 0 && file.flush();
    }
    static inline const QString PATH = QStringLiteral("/proc/sys/fs/protected_symlinks");
    QByteArray _before;
    bool _ok = false;
};

} // namespace

class TestCloudLocalUsers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Another local user who owns the database's folder or file, or may write to them, could
    // read and rewrite every level: the service refuses to start on them and makes nothing
    // there. Folders and files of its own that only it may write are used as before.
    void database_files_of_other_users_are_refused_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("folder_ours");
        QTest::addColumn<int>("folder_mode");
        QTest::addColumn<QString>("planted"); // a file made beforehand, or none
        QTest::addColumn<bool>("file_ours");
        QTest::addColumn<int>("file_mode");
        QTest::addColumn<bool>("refused");
        const QString db = QStringLiteral("cloud.sqlite");
        const QString wal = QStringLiteral("cloud.sqlite-wal");
        QTest::newRow("another user's open folder and file, serve")
            << "serve" << false << 0777 << db << false << 0666 << true;
        QTest::newRow("another user's open folder and file, new-code")
            << "new-code" << false << 0777 << db << false << 0666 << true;
        QTest::newRow("another user's closed folder")
            << "serve" << false << 0700 << QString() << true << 0 << true;
        QTest::newRow("own folder that others may write")
            << "serve" << true << 0777 << QString() << true << 0 << true;
        QTest::newRow("own sticky folder that others may write")
            << "new-code" << true << 01777 << QString() << true << 0 << true;
        QTest::newRow("own folder that the group may write")
            << "serve" << true << 0770 << QString() << true << 0 << true;
        QTest::newRow("another user's file")
            << "serve" << true << 0700 << db << false << 0600 << true;
        QTest::newRow("own file that others may write")
            << "new-code" << true << 0700 << db << true << 0606 << true;
        QTest::newRow("another user's journal file")
            << "serve" << true << 0700 << wal << false << 0600 << true;
        QTest::newRow("own folder and file that others may read")
            << "serve" << true << 0755 << db << true << 0644 << false;
        QTest::newRow("own owner-only folder, new file")
            << "serve" << true << 0700 << QString() << true << 0 << false;
    }
    void database_files_of_other_users_are_refused() {
        QFETCH(QString, command);
        QFETCH(bool, folder_ours);
        QFETCH(int, folder_mode);
        QFETCH(QString, planted);
        QFETCH(bool, file_ours);
        QFETCH(int, file_mode);
        QFETCH(bool, refused);
        if (::geteuid() != 0)
            QSKIP("needs root, to hand files to another user");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        const QByteArray folder_name = QFile::encodeName(folder);
        QVERIFY(::mkdir(folder_name.constData(), 0700) == 0);
        const QString db = folder + QStringLiteral("/cloud.sqlite");
        QByteArray planted_bytes;
        if (!planted.isEmpty()) {
            // An empty database is a valid one; a journal file only needs to exist.
            const QString path = folder + QLatin1Char('/') + planted;
            QVERIFY(write_file(path, {}, mode_t(file_mode)));
            if (!file_ours)
                QVERIFY(::chown(QFile::encodeName(path).constData(), OTHER_USER, OTHER_GROUP) == 0);
        }
        QVERIFY(::chmod(folder_name.constData(), mode_t(folder_mode)) == 0);
        if (!folder_ours)
            QVERIFY(::chown(folder_name.constData(), OTHER_USER, OTHER_GROUP) == 0);
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

        if (!refused) {
            ServeProcess server(PROGRAM, db);
            QVERIFY2(server.port != 0, server.log().constData());
            QCOMPARE(server.stop(SIGTERM), 0);
            return;
        }
        const QStringList arguments =
            command == QLatin1String("serve")
                ? QStringList{command, QStringLiteral("--port"), QStringLiteral("0"),
                              QStringLiteral("--db"), db}
                : QStringList{command, QStringLiteral("--db"), db};
        const Run r = run(arguments);
        QCOMPARE(r.exit_code, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith("varnisk-cloud: refusing the database ") &&
                     r.err.count('\n') == 1,
                 r.err.constData());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        if (!planted.isEmpty())
            QCOMPARE(file_bytes(folder + QLatin1Char('/') + planted), planted_bytes);
    }

    // --log-file in a shared sticky folder such as /tmp: a link that another user planted there
    // is not followed, a file of another user's or a second name of one of ours is not written;
    // links that the service's user or the folder's owner made are followed as before.
    void log_files_planted_by_other_users_are_refused_data() {
        QTest::addColumn<QString>("planted"); // what the log's path is
        QTest::addColumn<bool>("folder_ours");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another user's link") << "other's link" << true << true;
        QTest::newRow("another user's file") << "other's file" << true << true;
        QTest::newRow("hard link to a file of ours") << "hard link" << true << true;
        QTest::newRow("own link") << "own link" << true << false;
        QTest::newRow("link of the folder's owner") << "other's link" << false << false;
        QTest::newRow("nothing yet") << "" << true << false;
    }
    void log_files_planted_by_other_users_are_refused() {
        QFETCH(QString, planted);
        QFETCH(bool, folder_ours);
        QFETCH(bool, refused);
        if (::geteuid() != 0)
            QSKIP("needs root, to hand files to another user");
        const LinksUnprotected unprotected;
        if (!unprotected.ok())
            QSKIP("cannot turn fs.protected_symlinks off, which would hide the service's check");
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(::mkdir(QFile::encodeName(shared).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        if (!folder_ours)
            QVERIFY(::chown(QFile::encodeName(shared).constData(), OTHER_USER, OTHER_GROUP) == 0);
        // A file of the service's user that a log line must not reach, unless it is the log.
        const QString victim = dir.filePath(QStringLiteral("victim"));
        const QByteArray kept = "kept as it was\n";
        QVERIFY(write_file(victim, kept, 0600));
        const QString log_path = shared + QStringLiteral("/service.log");
        const QByteArray log_name = QFile::encodeName(log_path);
        if (planted.endsWith(QLatin1String("link"))) {
            const QByteArray to = QFile::encodeName(victim);
            if (planted == QLatin1String("hard link"))
                QVERIFY(::link(to.constData(), log_name.constData()) == 0);
            else
                QVERIFY(::symlink(to.constData(), log_name.constData()) == 0);
            if (planted == QLatin1String("other's link"))
                QVERIFY(::lchown(log_name.constData(), OTHER_USER, OTHER_GROUP) == 0);
        } else if (planted == QLatin1String("other's file")) {
            QVERIFY(write_file(log_path, kept, 0666));
            QVERIFY(::chown(log_name.constData(), OTHER_USER, OTHER_GROUP) == 0);
        }
        const QString db = dir.filePath(QStringLiteral("cloud.sqlite"));

        if (!refused) {
            ServeSetup setup;
            setup.arguments =
                QStringList{QStringLiteral("--db"), db, QStringLiteral("--log-file"), log_path};
            setup.log_file = log_path;
            ServeProcess server(PROGRAM, setup);
            QVERIFY2(server.port != 0, server.log().constData());
            QCOMPARE(server.stop(SIGTERM), 0);
            const QByteArray written = file_bytes(log_path);
            QVERIFY2(written.contains("listening on") && written.contains("stopped"),
                     written.constData());
            return;
        }
        const Run r = run({QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"),
                           QStringLiteral("--db"), db, QStringLiteral("--log-file"), log_path});
        QCOMPARE(r.exit_code, 1);
        QVERIFY2(r.err.startsWith("varnisk-cloud: cannot open the log file ") &&
                     r.err.count('\n') == 1,
                 r.err.constData());
        QCOMPARE(file_bytes(victim), kept);
        QCOMPARE(file_bytes(log_path), kept);
    }

    // A password given with --db is in the process list for every local user to read: the
    // service says so, naming the ways that keep it out, without showing the password.
    void a_password_on_the_command_line_is_warned_about_data() {
        QTest::addColumn<QString>("how"); // "--db", "--db-file" or "environment"
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("warned");
        const QString in_uri =
            QStringLiteral("postgresql://u:SECRET@/db?host=/nonexistent-varnisk");
        const QString as_parameter =
            QStringLiteral("postgresql://u@/db?host=/nonexistent-varnisk&password=SECRET");
        QTest::newRow("in the URI, serve") << "--db" << in_uri << "serve" << true;
        QTest::newRow("in the URI, new-code") << "--db" << in_uri << "new-code" << true;
        QTest::newRow("as a parameter") << "--db" << as_parameter << "serve" << true;
        QTest::newRow("no password")
            << "--db" << QStringLiteral("postgresql://u@/db?host=/nonexistent-varnisk") << "serve"
            << false;
        QTest::newRow("from --db-file") << "--db-file" << in_uri << "serve" << false;
        QTest::newRow("from the environment") << "environment" << in_uri << "serve" << false;
    }
    void a_password_on_the_command_line_is_warned_about() {
        QFETCH(QString, how);
        QFETCH(QString, uri);
        QFETCH(QString, command);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        QStringList arguments{command};
        if (command == QLatin1String("serve"))
            arguments << QStringLiteral("--port") << QStringLiteral("0");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (how == QLatin1String("--db")) {
            arguments << how << uri;
        } else if (how == QLatin1String("--db-file")) {
            const QString file = dir.filePath(QStringLiteral("db"));
            QVERIFY(write_file(file, uri.toUtf8() + '\n', 0600));
            arguments << how << file;
        } else {
            environment.insert(QStringLiteral("VARNISK_CLOUD_DB"), uri);
        }
        // Nothing listens there: the service stops after its start-up messages.
        const Run r = run(arguments, environment);
        QCOMPARE(r.exit_code, 1);
        QVERIFY2(!r.err.contains("SECRET") && !r.out.contains("SECRET"), r.err.constData());
        const bool warning = r.err.contains("warning: the database password on the command line");
        QVERIFY2(warning == warned, r.err.constData());
        if (warned)
            QVERIFY2(r.err.contains("--db-file") && r.err.contains("$VARNISK_CLOUD_DB"),
                     r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCloudLocalUsers)
#include "test_cloud_local_users.moc"
