// Shared pieces of the store's tests: times, readable results, a plain connection beside the
// store, a linked account and a fresh database on either engine.
#pragma once

#include "credentials.h"
#include "db_location.h"
#include "pg_fixture.h"
#include "store.h"
#include "store_schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(varnisk_cloud::Store::Result)

namespace cloud_test {

inline constexpr qint64 T0 = 1'700'000'000'000;
inline constexpr qint64 MINUTE = 60'000;
inline constexpr qint64 DAY = 24 * 60 * MINUTE;

inline char *result_text(varnisk_cloud::Store::Result r) {
    static const char *const names[] = {
        "OK",        "NO_CODE", "NO_USER", "NO_LEVEL", "AMBIGUOUS", "NAME_TAKEN", "FULL",
        "DUPLICATE", "LIMITED", "BUSY",    "FAILED",   "STALE",     "NO_VERSION", "OVER_QUOTA"};
    return qstrdup(names[int(r)]);
}

// A plain connection beside the store, for what the store does not offer (holding a lock,
// writing an old schema).
class Raw {
public:
    explicit Raw(const QString &location) : _name(QStringLiteral("raw-%1").arg(++_count)) {
        using varnisk_cloud::DbLocation;
        QString error;
        const DbLocation where =
            varnisk_cloud::parse_db_location(location, &error).value_or(DbLocation());
        _db = varnisk_cloud::add_database(where, _name);
        _db.open();
    }
    ~Raw() {
        _db.close();
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(_name);
    }
    // Runs the statement with the values bound; the error text, empty on success.
    QString exec(const QString &sql, const QVariantList &values = {}) {
        QSqlQuery query(_db);
        bool ok = false;
        if (values.isEmpty()) {
            ok = query.exec(sql); // PostgreSQL cannot prepare every statement
        } else {
            query.prepare(sql);
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values[i]);
            ok = query.exec();
        }
        return ok ? QString() : query.lastError().text() + QStringLiteral(" in ") + sql;
    }

    // The first column of the statement's first row as a number; -1 if there is none.
    qint64 count(const QString &sql) {
        QSqlQuery query(_db);
        if (!query.exec(sql) || !query.next())
            return -1;
        return query.value(0).toLongLong();
    }

private:
    static inline int _count = 0;
    QString _name;
    QSqlDatabase _db;
};

// Writes the tables as version `version` of the service made them, with an account holding the
// levels "one" and "pack/two" (texts as their names, saved at 5); the error text, empty on
// success.
inline QString create_old_database(Raw &raw, int version, bool postgresql, const QByteArray &key) {
    using varnisk_cloud::DbLocation;
    const DbLocation::Engine engine =
        postgresql ? DbLocation::Engine::POSTGRESQL : DbLocation::Engine::SQLITE;
    QStringList steps;
    if (postgresql)
        steps << QStringLiteral("CREATE TABLE schema_version (version BIGINT NOT NULL)");
    for (int v = 1; v <= version; ++v)
        steps << varnisk_cloud::migration(v, engine);
    steps << (postgresql ? QStringLiteral("INSERT INTO schema_version VALUES (%1)")
                         : QStringLiteral("PRAGMA user_version=%1"))
                 .arg(version);
    for (const QString &sql : steps)
        if (const QString error = raw.exec(sql); !error.isEmpty())
            return error;
    const QString account = version >= 2 ? QStringLiteral("INSERT INTO users (key, created_at,"
                                                          " level_count) VALUES (?, 0, 2)")
                                         : QStringLiteral("INSERT INTO users (key, created_at)"
                                                          " VALUES (?, 0)");
    if (const QString error = raw.exec(account, {key}); !error.isEmpty())
        return error;
    for (const char *name : {"one", "pack/two"}) {
        const QString error = raw.exec(
            QStringLiteral("INSERT INTO levels (user_key, name, base_name, data, updated_at)"
                           " VALUES (?, ?, ?, ?, 5)"),
            {key, QString::fromLatin1(name),
             QString::fromLatin1(name).section(QLatin1Char('/'), -1), QByteArray(name)});
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// An account linked through its code at T0; its key in *key, its user id returned (empty if
// that failed).
inline QString link_account(varnisk_cloud::Store &store, QByteArray *key) {
    using varnisk_cloud::Store;
    const QString id = varnisk_cloud::new_user_id();
    const QString code = varnisk_cloud::new_link_code();
    if (store.create_account(id, code, T0 + MINUTE, T0) != Store::Result::OK)
        return {};
    QString got;
    qint64 wait = 0;
    if (store.redeem_code(code, QStringLiteral("10.0.0.1"), {}, T0, &got, &wait) !=
        Store::Result::OK)
        return {};
    *key = varnisk_cloud::user_key(got);
    return got;
}

// The account's level names in order, or a line saying why they could not be listed.
inline QStringList names(varnisk_cloud::Store &store, const QByteArray &key) {
    QStringList list;
    if (store.list_levels(key, &list) != varnisk_cloud::Store::Result::OK)
        return {QStringLiteral("<list failed: %1>").arg(store.error())};
    return list;
}

// Fresh databases: a SQLite file in a temporary folder, or a database on a PostgreSQL server
// started on first use and shared by the test's later databases.
class Databases {
public:
    // Empty on failure, see error().
    QString fresh(bool postgresql) {
        if (!postgresql) {
            _dir = std::make_unique<QTemporaryDir>();
            return _dir->filePath(QStringLiteral("cloud.sqlite"));
        }
        if (!_pg)
            _pg = std::make_unique<PgServer>();
        if (!_pg->started())
            return {};
        return _pg->new_database();
    }
    QString error() const { return _pg ? _pg->error() : QString(); }
    // The PostgreSQL server, once fresh(true) has started it.
    PgServer *server() const { return _pg.get(); }

private:
    std::unique_ptr<PgServer> _pg;
    std::unique_ptr<QTemporaryDir> _dir;
};

// The numbers of a level's kept versions as the store lists them, newest first; {-1} when it
// refuses.
inline QList<qint64> version_numbers(varnisk_cloud::Store &store, const QByteArray &key,
                                     const QString &name) {
    QList<varnisk_cloud::LevelVersion> versions;
    if (store.list_versions(key, name, &versions) != varnisk_cloud::Store::Result::OK)
        return {-1};
    QList<qint64> numbers;
    for (const varnisk_cloud::LevelVersion &v : versions)
        numbers << v.version;
    return numbers;
}

} // namespace cloud_test

namespace QTest {
template <> inline char *toString(const varnisk_cloud::Store::Result &r) {
    return cloud_test::result_text(r);
}
} // namespace QTest
