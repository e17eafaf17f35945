/*
 * Builds and controls a throwaway PostgreSQL server. The constructor finds the programs,
 * initialises a data folder and starts the server, and it gives up at the first step that fails,
 * with the reason in _error. One temporary folder holds the data, the log and the socket, so its
 * path also serves as the host name for connections. Commands go through _run(), which switches to
 * the postgres user once the constructor has found itself root. Freezing and thawing are signals
 * to pids found through postmaster.pid and /proc, so they need no connection.
 */
#include "pg_fixture.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include <csignal>

#include <pwd.h>
#include <unistd.h>

namespace cloud_test {

namespace {
constexpr int PORT = 5433; // only names the socket file; nothing listens on TCP
} // namespace

QString postgresql_bin_dir() {
    const QString given = qEnvironmentVariable("VARNISK_PG_BIN");
    if (!given.isEmpty())
        return given;
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric mode puts "9.6" before "16"; a plain string sort would put it last and so choose the
    // older version.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(found.begin(), found.end(), numeric);
    // Goes from the newest down and passes over a version folder that has no pg_ctl, such as one
    // with only client programs.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString bin = versions.filePath(*it + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    const QString pg_ctl = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    return pg_ctl.isEmpty() ? QString() : QFileInfo(pg_ctl).absolutePath();
}

// The socket lies in this folder too, and the full path of a Unix socket has to fit in about 100
// bytes, so the folder name is kept short.
PgServer::PgServer() : _dir(QDir::tempPath() + QStringLiteral("/varnisk-pg-XXXXXX")) {
    _bin = postgresql_bin_dir();
    if (_bin.isEmpty()) {
        _error = QStringLiteral("PostgreSQL's initdb and pg_ctl were not found (install the "
                                "postgresql package or set VARNISK_PG_BIN)");
        return;
    }
    if (!_dir.isValid()) {
        _error = QStringLiteral("cannot make a temporary folder: %1").arg(_dir.errorString());
        return;
    }
    _data = _dir.filePath(QStringLiteral("data"));
    if (::geteuid() == 0) {
        // PostgreSQL will not run as root: hand the folder to the postgres user.
        const passwd *pw = ::getpwnam("postgres");
        if (!pw) {
            _error = QStringLiteral("running as root, but there is no postgres user to run "
                                    "the database server as");
            return;
        }
        // QTemporaryDir makes the folder open to its owner only, so without this the postgres user
        // could not create the data folder in it.
        if (::chown(QFile::encodeName(_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            _error = QStringLiteral("cannot hand %1 to the postgres user").arg(_dir.path());
            return;
        }
        _as_postgres = true;
    }
    // Trust authentication lets the tests connect without a password, and --no-locale makes
    // sorting independent of the machine's language settings.
    if (!_run(_bin + QStringLiteral("/initdb"),
              {QStringLiteral("-D"), _data, QStringLiteral("-U"), QStringLiteral("varnisk"),
               QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
               QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("--no-sync")}))
        return;
    // With listen_addresses empty there is no TCP port to clash with another server. -F and
    // full_page_writes=off give up crash safety for speed, as the data is thrown away.
    const QString server_options =
        QStringLiteral("-k %1 -p %2 -c listen_addresses= -c max_connections=200 -F "
                       "-c full_page_writes=off")
            .arg(_dir.path())
            .arg(PORT);
    // -w waits until the server takes connections, for at most 60 seconds, which is well within
    // the 120 seconds that _run() allows.
    if (!_run(_bin + QStringLiteral("/pg_ctl"),
              {QStringLiteral("-D"), _data, QStringLiteral("-l"),
               _dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
               QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), server_options,
               QStringLiteral("start")})) {
        // pg_ctl reports little more than that the start failed; the cause is in the server's log,
        // so its last 2000 bytes join the error.
        QFile log(_dir.filePath(QStringLiteral("server.log")));
        if (log.open(QIODevice::ReadOnly))
            _error += QStringLiteral("\n") + QString::fromUtf8(log.readAll().right(2000));
        return;
    }
    _started = true;
}

PgServer::~PgServer() {
    // Immediate mode does not wait for clients to leave. A frozen server has to be thawed before
    // this, because a stopped process does not act on the request until it continues. The folder
    // itself goes afterwards, with _dir.
    if (_started)
        _run(_bin + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), _data, QStringLiteral("-m"), QStringLiteral("immediate"),
              QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PgServer::_run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The postgres user may have no access to the folder the tests were started in, so the command
    // runs in the one it owns.
    process.setWorkingDirectory(_dir.path());
    if (_as_postgres)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    const bool finished = process.waitForFinished(120'000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    // A program that ran and failed explains itself in its output; errorString() is added for one
    // that could not start or ran out of time.
    _error = QStringLiteral("%1 failed: %2")
                 .arg(QFileInfo(program).fileName(),
                      QString::fromLocal8Bit(process.readAll()).trimmed() +
                          (finished ? QString() : process.errorString()));
    return false;
}

// The encoded folder goes in as the host parameter, since libpq takes a host that begins with a
// slash as the folder of a Unix socket.
QString PgServer::uri(const QString &database) const {
    // Concatenated, not arg(): the encoded folder holds "%2F".
    return QStringLiteral("postgresql://varnisk@/") + database + QStringLiteral("?host=") +
           QString::fromUtf8(QUrl::toPercentEncoding(_dir.path())) + QStringLiteral("&port=") +
           QString::number(PORT);
}

QString PgServer::new_database() {
    const QString name = QStringLiteral("test_%1").arg(_next_database++);
    const QString connection = QStringLiteral("pg-fixture-admin");
    bool made = false;
    {
        // The connection and the query live in this inner block because removeDatabase() needs
        // every object that uses the connection to be gone. The fixed connection name can then be
        // used again by the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(_dir.path());
        db.setPort(PORT);
        db.setUserName(QStringLiteral("varnisk"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            _error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // The name is made here from a counter.
            made = query.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
            if (!made)
                _error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return made ? uri(name) : QString();
}

QList<qint64> PgServer::_processes() const {
    QFile pid_file(_data + QStringLiteral("/postmaster.pid"));
    if (!pid_file.open(QIODevice::ReadOnly))
        return {};
    // The first line of postmaster.pid is the postmaster's own pid.
    const qint64 postmaster = pid_file.readLine().trimmed().toLongLong();
    if (postmaster <= 0)
        return {};
    QList<qint64> found{postmaster};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process can end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces, so read after its ")".
        const QByteArray text = stat.readAll();
        // For "812 (postgres) S 700 ..." the part after ") " splits into "S", "700" and so on, so
        // index 1 is the parent's pid.
        const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after[1].toLongLong() == postmaster)
            found << entry.toLongLong();
    }
    return found;
}

bool PgServer::freeze() {
    // The postmaster is first in the list and so stops first; it cannot start new children while
    // the others are being stopped.
    const QList<qint64> processes = _processes();
    for (const qint64 pid : processes)
        ::kill(pid_t(pid), SIGSTOP);
    return !processes.isEmpty();
}

bool PgServer::freeze_postmaster() {
    const QList<qint64> processes = _processes();
    if (processes.isEmpty())
        return false;
    ::kill(pid_t(processes.front()), SIGSTOP);
    return true;
}

void PgServer::thaw() {
    const QList<qint64> processes = _processes();
    // Goes backwards, so that the children run again before the postmaster does.
    for (auto it = processes.crbegin(); it != processes.crend(); ++it)
        ::kill(pid_t(*it), SIGCONT);
}

} // namespace cloud_test
