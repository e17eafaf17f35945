/*
 * Turns the text that names a database into a Qt connection that is ready to open.
 * parse_db_location() splits the text into a DbLocation, with is_postgresql_uri() choosing the
 * engine, and add_database() turns that into a QSqlDatabase. The ownership check on SQLite files
 * stands apart: neither of those functions calls it, so a caller that wants it must ask for it.
 * Problems come back as text, not as exceptions.
 */
#include "db_location.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace varnisk_cloud {

namespace {

// Empty if `path` is missing or is of this process's user and writable by nobody else; else a
// reason naming it as `what`.
QString ownership_problem(const QString &what, const QString &path, bool folder) {
    struct stat info {};
    // stat() follows symbolic links, so the owner and mode judged are those of the target.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // A path that does not exist yet is no problem, as with a journal file that SQLite has not
        // created.
        if (errno == ENOENT)
            return {};
        return QStringLiteral("cannot look at the database %1 %2: %3")
            .arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The path is filled in here once. Later reasons are appended after their own arg() calls, so
    // a "%1" inside a path is never taken for a placeholder.
    const QString start = QStringLiteral("refusing the database %1 %2: ").arg(what, path);
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return start + (folder ? QStringLiteral("not a folder") : QStringLiteral("not a file"));
    if (info.st_uid != ::geteuid())
        return start + QStringLiteral("it belongs to user %1, not to the service's user %2")
                           .arg(QString::number(info.st_uid), QString::number(::geteuid()));
    // Mode 0644 passes; 0664 is refused and shown as 664, the mask having removed the file type
    // bits. A sticky folder with mode 1777 is refused too.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return start + QStringLiteral("group or others may write to it (mode %1)")
                           .arg(QString::number(info.st_mode & 07777, 8));
    return {};
}

} // namespace

QString sqlite_location_problem(const QString &path) {
    // A bare file name resolves to the current working directory, which is then the folder
    // checked.
    QString problem =
        ownership_problem(QStringLiteral("folder"), QFileInfo(path).absolutePath(), true);
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        // The first problem found is the one reported; the remaining files are not looked at.
        if (problem.isEmpty())
            problem =
                ownership_problem(QStringLiteral("file"), path + QLatin1String(suffix), false);
    }
    return problem;
}

bool is_postgresql_uri(const QString &location) {
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Only the `options` argument reaches the driver. where.options is not read here, so a caller must
// pass it on itself.
QSqlDatabase add_database(const DbLocation &where, const QString &connection,
                          const QString &options) {
    QSqlDatabase db;
    if (where.engine == DbLocation::Engine::SQLITE) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(where.path);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(where.host);
        // Without a positive port the driver keeps its own default.
        if (where.port > 0)
            db.setPort(where.port);
        db.setUserName(where.user);
        db.setPassword(where.password);
        db.setDatabaseName(where.database);
    }
    db.setConnectOptions(options);
    return db;
}

// `error` must not be null: each failure writes to it unchecked. It is left untouched on success.
std::optional<DbLocation> parse_db_location(const QString &location, QString *error) {
    DbLocation out;
    if (!is_postgresql_uri(location)) {
        out.path = location;
        return out;
    }
    out.engine = DbLocation::Engine::POSTGRESQL;
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid()) {
        *error = QStringLiteral("malformed PostgreSQL URI: %1").arg(url.errorString());
        return std::nullopt;
    }
    // Parts are decoded after the URI is split, so a password written p%40ss becomes p@ss without
    // its @ ending the user part.
    out.host = url.host(QUrl::FullyDecoded);
    out.port = url.port(-1);
    out.user = url.userName(QUrl::FullyDecoded);
    out.password = url.password(QUrl::FullyDecoded);
    // Drops the leading slash: "/levels" gives "levels", and a URI without a path gives an empty
    // name.
    out.database = url.path(QUrl::FullyDecoded).mid(1);
    if (out.database.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("malformed PostgreSQL URI: the database name holds a '/'");
        return std::nullopt;
    }
    // QPSQL passes options on as "key=value" pairs; keep out anything that could end one pair
    // early or start another.
    static const QRegularExpression key_form(QStringLiteral("^[a-z_]+$"));
    // An empty value is allowed. "5;sslmode=disable" is refused for its semicolon, which would
    // otherwise start a second option.
    static const QRegularExpression value_form(QStringLiteral("^[^\\s;'\\\\=]*$"));
    QStringList options;
    const QUrlQuery query(url);
    // Query parameters are read after the main parts and overwrite them; if one of these names is
    // repeated, the last wins.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            out.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            out.port = value.toInt(&ok);
            if (!ok || out.port <= 0 || out.port > 65535) {
                *error = QStringLiteral("bad port in the PostgreSQL URI: %1").arg(value);
                return std::nullopt;
            }
        } else if (key == QLatin1String("user")) {
            out.user = value;
        } else if (key == QLatin1String("password")) {
            out.password = value;
        } else if (key == QLatin1String("dbname")) {
            out.database = value;
        } else if (key_form.match(key).hasMatch() && value_form.match(value).hasMatch()) {
            options << key + QLatin1Char('=') + value;
        } else {
            *error = QStringLiteral("unsupported parameter in the PostgreSQL URI: %1").arg(key);
            return std::nullopt;
        }
    }
    // For example, sslmode=require and connect_timeout=5 become
    // "sslmode=require;connect_timeout=5".
    out.options = options.join(QLatin1Char(';'));
    return out;
}

QString db_location_for_log(const QString &location) {
    if (!is_postgresql_uri(location))
        return location;
    QUrl url(location);
    if (!url.password().isEmpty())
        url.setPassword(QStringLiteral("***"));
    QUrlQuery query(url);
    // A password can also come as a query parameter. All its occurrences are removed and one
    // masked entry is added at the end, so the parameter order may differ from the input.
    if (query.hasQueryItem(QStringLiteral("password"))) {
        query.removeAllQueryItems(QStringLiteral("password"));
        query.addQueryItem(QStringLiteral("password"), QStringLiteral("***"));
        url.setQuery(query);
    }
    return url.toString();
}

} // namespace varnisk_cloud
