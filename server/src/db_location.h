// Where the service keeps its data: a SQLite file (any argument that is not a URI) or a
// PostgreSQL database given as a connection URI,
//   postgresql://[user[:password]@][host][:port][/dbname][?param=value&...]
// where `host` may also come as a query parameter naming a Unix socket folder (host=/run/pg),
// and the other parameters are libpq's (sslmode=require, connect_timeout=5, ...).
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace varnisk_cloud {

struct DbLocation {
    enum class Engine { SQLITE, POSTGRESQL };
    Engine engine = Engine::SQLITE;
    QString path; // SQLite: the database file
    // PostgreSQL: the parts of the URI, percent-decoded.
    QString host;
    int port = -1; // -1: libpq's default
    QString user;
    QString password;
    QString database;
    QString options; // further libpq parameters as "key=value;key=value" (QPSQL's form)
};

// True if `location` is a PostgreSQL URI (postgresql:// or postgres://).
bool is_postgresql_uri(const QString &location);

// Reads a location. Nothing and a reason in *error for a malformed URI.
std::optional<DbLocation> parse_db_location(const QString &location, QString *error);

// A connection named `connection` to the database at `where`, made but not opened, with the
// driver's connect options (SQLite: QSQLITE_BUSY_TIMEOUT=...; PostgreSQL: libpq's key=value
// pairs joined by ";"). Invalid if the engine's Qt SQL driver is not installed.
QSqlDatabase add_database(const DbLocation &where, const QString &connection,
                          const QString &options = {});

// Empty if the SQLite database at `path` can be trusted, else why not. The folder that holds it
// and, where they exist, the file and its journal files must each belong to this process's user
// and be writable by nobody else: another local user who may write to any of them can read and
// rewrite the stored levels, or hand the service a file of theirs to parse.
QString sqlite_location_problem(const QString &path);

// The location for messages and logs: the URI without its password.
QString db_location_for_log(const QString &location);

} // namespace varnisk_cloud
