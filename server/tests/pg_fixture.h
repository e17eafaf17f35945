// A real PostgreSQL server for the tests: initdb and pg_ctl from the installed PostgreSQL, in a
// temporary folder, listening only on a Unix socket in that folder. When the tests run as root
// the server runs as the `postgres` system user (PostgreSQL refuses to run as root). There is no
// fallback: a server that cannot start is a failure for the test, never a skip.
#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace cloud_test {

class PgServer {
public:
    PgServer(); // starts at once; check started()
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    bool started() const { return _started; }
    QString error() const { return _error; }

    // The connection URI of a database on this server.
    QString uri(const QString &database) const;

    // Creates a fresh, empty database and gives its URI; empty on failure (see error()).
    QString new_database();

    // Stops every process of the server (SIGSTOP), as a frozen host would: connections stay
    // open and nothing answers. False if the server's processes cannot be found.
    bool freeze();
    // Stops only the postmaster: open connections go on working, while new connections and
    // cancel requests wait for it.
    bool freeze_postmaster();
    // Lets every process run again (SIGCONT).
    void thaw();

private:
    // The postmaster first, then its children.
    QList<qint64> _processes() const;
    bool _run(const QString &program, const QStringList &arguments);

    QTemporaryDir _dir;
    QString _bin;
    QString _data;
    bool _as_postgres = false;
    bool _started = false;
    QString _error;
    int _next_database = 1;
};

// Where initdb and pg_ctl are: $VARNISK_PG_BIN, else the newest /usr/lib/postgresql/*/bin, else
// the folder of pg_ctl on PATH. Empty if there is none.
QString postgresql_bin_dir();

} // namespace cloud_test
