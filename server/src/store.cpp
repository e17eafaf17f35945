#include "store.h"

#include "credentials.h"
#include "level_names.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace varnisk_cloud {

namespace {

constexpr int SCHEMA_VERSION = 1;

QAtomicInteger<quint64> connection_counter;

// Held by every write transaction of this process (see Store::Transaction).
std::timed_mutex write_mutex;

// SQLITE_BUSY and SQLITE_LOCKED, also in their extended forms.
bool is_busy(const QSqlError &error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xFF) == 5 || (code & 0xFF) == 6);
}

} // namespace

// BEGIN on construction, ROLLBACK on destruction unless commit() succeeded. Write transactions
// take the write lock at once (BEGIN IMMEDIATE), so that two writers never both read and then
// collide when upgrading; the busy timeout makes the second one wait instead.
//
// Writers of this process also queue on a mutex before that: SQLite's busy handler waits by
// sleeping in growing steps, which under many concurrent writers costs far more than the writes
// themselves. The busy timeout still covers other processes (such as `varnisk-cloud new-code`).
class Store::Transaction {
public:
    Transaction(Store &store, bool write) : _store(store) {
        if (write) {
            _write_lock = std::unique_lock(write_mutex, std::defer_lock);
            if (store._deadline == std::chrono::steady_clock::time_point::max())
                _write_lock.lock();
            else if (!_write_lock.try_lock_until(store._deadline)) {
                store._error = QStringLiteral("deadline passed waiting for another writer");
                _result = Result::busy;
                return;
            }
        }
        _result = store._fit_busy_timeout();
        if (_result == Result::ok)
            _result =
                store._run(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    ~Transaction() {
        if (_result == Result::ok && !_committed)
            _store._run(QStringLiteral("ROLLBACK"));
    }
    Result begun() const { return _result; }
    Result commit() {
        const Result r = _store._run(QStringLiteral("COMMIT"));
        _committed = r == Result::ok;
        return r;
    }

private:
    Store &_store;
    std::unique_lock<std::timed_mutex> _write_lock;
    Result _result = Result::failed;
    bool _committed = false;
};

bool Store::prepare_path(const QString &path, QString *error) {
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    if (!dir.exists()) {
        if (!dir.mkpath(QStringLiteral("."))) {
            *error = QStringLiteral("cannot create folder %1").arg(dir.path());
            return false;
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (!info.exists()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                return true; // made by someone else meanwhile
            *error = QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
            return false;
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

Store::Store(const QString &path, int busy_timeout_ms)
    : _connection(QStringLiteral("varnisk-cloud-%1").arg(++connection_counter)),
      _busy_timeout_ms(busy_timeout_ms), _busy_timeout_set(busy_timeout_ms) {
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _connection);
    _db.setDatabaseName(path);
    _db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busy_timeout_ms));
    if (!_db.open()) {
        _error = _db.lastError().text();
        return;
    }
    QSqlQuery wal(_db);
    if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !wal.next() ||
        wal.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        _error = QStringLiteral("cannot switch the database to WAL mode: %1")
                     .arg(wal.lastError().text());
        return;
    }
    wal.finish();
    if (_run(QStringLiteral("PRAGMA synchronous=NORMAL")) != Result::ok ||
        _run(QStringLiteral("PRAGMA foreign_keys=ON")) != Result::ok || !_create_schema())
        return;
    _open = true;
}

Store::~Store() {
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_connection);
}

Store::Result Store::_run(const QString &sql) {
    QSqlQuery query(_db);
    if (!query.exec(sql))
        return _fail(query);
    return Result::ok;
}

Store::Result Store::_fit_busy_timeout() {
    using namespace std::chrono;
    if (_deadline == steady_clock::time_point::max())
        return Result::ok;
    const auto left = duration_cast<milliseconds>(_deadline - steady_clock::now()).count();
    if (left <= 0) {
        _error = QStringLiteral("deadline passed before the database was reached");
        return Result::busy;
    }
    const int wanted = int(std::min<qint64>(left, _busy_timeout_ms));
    // Setting it costs a statement; a tenth of a second either way does not matter.
    if (std::abs(wanted - _busy_timeout_set) <= 100)
        return Result::ok;
    QSqlQuery pragma(_db);
    if (!pragma.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(wanted)))
        return _fail(pragma);
    _busy_timeout_set = wanted;
    return Result::ok;
}

Store::Result Store::ping() {
    QSqlQuery query(_db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM users WHERE key = x''")) || !query.next())
        return _fail(query);
    return Result::ok;
}

Store::Result Store::_fail(const QSqlQuery &query) {
    const QSqlError e = query.lastError();
    _error = e.text();
    return is_busy(e) ? Result::busy : Result::failed;
}

bool Store::_create_schema() {
    Transaction txn(*this, true);
    if (txn.begun() != Result::ok)
        return false;
    QSqlQuery version(_db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        _fail(version);
        return false;
    }
    const int found = version.value(0).toInt();
    version.finish();
    if (found > SCHEMA_VERSION) {
        _error = QStringLiteral("the database was made by a newer version of this service");
        return false;
    }
    if (found == SCHEMA_VERSION)
        return true;
    const QString statements[] = {
        QStringLiteral("CREATE TABLE users ("
                       " key BLOB PRIMARY KEY,"
                       " created_at INTEGER NOT NULL) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE link_codes ("
                       " code TEXT PRIMARY KEY,"
                       " user_id TEXT NOT NULL,"
                       " user_key BLOB NOT NULL,"
                       " expires_at INTEGER NOT NULL) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE levels ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " user_key BLOB NOT NULL REFERENCES users(key) ON DELETE CASCADE,"
                       " name TEXT NOT NULL,"
                       " base_name TEXT NOT NULL,"
                       " data BLOB NOT NULL,"
                       " updated_at INTEGER NOT NULL,"
                       " UNIQUE (user_key, name))"),
        QStringLiteral("CREATE INDEX levels_by_base_name ON levels (user_key, base_name)"),
        QStringLiteral("PRAGMA user_version=%1").arg(SCHEMA_VERSION),
    };
    for (const QString &sql : statements) {
        if (_run(sql) != Result::ok)
            return false;
    }
    return txn.commit() == Result::ok;
}

Store::Result Store::_purge_expired(qint64 now_ms) {
    QSqlQuery users(_db);
    users.prepare(QStringLiteral(
        "DELETE FROM users WHERE key IN (SELECT user_key FROM link_codes WHERE expires_at <= ?)"
        " AND NOT EXISTS (SELECT 1 FROM levels WHERE levels.user_key = users.key)"));
    users.addBindValue(now_ms);
    if (!users.exec())
        return _fail(users);
    QSqlQuery codes(_db);
    codes.prepare(QStringLiteral("DELETE FROM link_codes WHERE expires_at <= ?"));
    codes.addBindValue(now_ms);
    if (!codes.exec())
        return _fail(codes);
    return Result::ok;
}

Store::Result Store::create_account(const QString &user_id, const QString &code,
                                    qint64 expires_at_ms, qint64 now_ms) {
    Transaction txn(*this, true);
    if (txn.begun() != Result::ok)
        return txn.begun();
    if (const Result r = _purge_expired(now_ms); r != Result::ok)
        return r;
    QSqlQuery taken(_db);
    taken.prepare(QStringLiteral("SELECT 1 FROM link_codes WHERE code = ?"));
    taken.addBindValue(code);
    if (!taken.exec())
        return _fail(taken);
    if (taken.next())
        return Result::duplicate;
    taken.finish();

    const QByteArray key = user_key(user_id);
    QSqlQuery user(_db);
    user.prepare(QStringLiteral("INSERT INTO users (key, created_at) VALUES (?, ?)"));
    user.addBindValue(key);
    user.addBindValue(now_ms);
    if (!user.exec())
        return _fail(user);
    QSqlQuery link(_db);
    link.prepare(QStringLiteral(
        "INSERT INTO link_codes (code, user_id, user_key, expires_at) VALUES (?, ?, ?, ?)"));
    link.addBindValue(code);
    link.addBindValue(user_id);
    link.addBindValue(key);
    link.addBindValue(expires_at_ms);
    if (!link.exec())
        return _fail(link);
    return txn.commit();
}

Store::Result Store::redeem_code(const QString &code, qint64 now_ms, QString *user_id) {
    Transaction txn(*this, true);
    if (txn.begun() != Result::ok)
        return txn.begun();
    QSqlQuery find(_db);
    find.prepare(QStringLiteral("SELECT user_id, expires_at FROM link_codes WHERE code = ?"));
    find.addBindValue(code);
    if (!find.exec())
        return _fail(find);
    const bool known = find.next();
    const QString id = known ? find.value(0).toString() : QString();
    const bool live = known && find.value(1).toLongLong() > now_ms;
    find.finish();
    if (known && live) {
        QSqlQuery use(_db);
        use.prepare(QStringLiteral("DELETE FROM link_codes WHERE code = ?"));
        use.addBindValue(code);
        if (!use.exec())
            return _fail(use);
    }
    if (const Result r = _purge_expired(now_ms); r != Result::ok)
        return r;
    if (const Result r = txn.commit(); r != Result::ok)
        return r;
    if (!live)
        return Result::no_code;
    *user_id = id;
    return Result::ok;
}

Store::Result Store::_user_exists(const QByteArray &user_key) {
    QSqlQuery query(_db);
    query.prepare(QStringLiteral("SELECT 1 FROM users WHERE key = ?"));
    query.addBindValue(user_key);
    if (!query.exec())
        return _fail(query);
    return query.next() ? Result::ok : Result::no_user;
}

Store::Result Store::save_level(const QByteArray &user_key, const QString &name,
                                const QByteArray &data, int max_levels, qint64 now_ms) {
    Transaction txn(*this, true);
    if (txn.begun() != Result::ok)
        return txn.begun();
    if (const Result r = _user_exists(user_key); r != Result::ok)
        return r;
    QSqlQuery count(_db);
    count.prepare(QStringLiteral("SELECT COUNT(*), SUM(name = ?) FROM levels WHERE user_key = ?"));
    count.addBindValue(name);
    count.addBindValue(user_key);
    if (!count.exec() || !count.next())
        return _fail(count);
    const bool exists = count.value(1).toInt() > 0;
    if (!exists && count.value(0).toInt() >= max_levels)
        return Result::full;
    count.finish();

    QSqlQuery save(_db);
    save.prepare(QStringLiteral(
        "INSERT INTO levels (user_key, name, base_name, data, updated_at) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (user_key, name) DO UPDATE"
        " SET data = excluded.data, updated_at = excluded.updated_at"));
    save.addBindValue(user_key);
    save.addBindValue(name);
    save.addBindValue(level_base_name(name));
    // A null QByteArray would be stored as NULL; an empty level is an empty blob.
    save.addBindValue(data.isNull() ? QByteArray("") : data);
    save.addBindValue(now_ms);
    if (!save.exec())
        return _fail(save);
    return txn.commit();
}

Store::Result Store::_resolve(const QByteArray &user_key, const QString &name, qint64 *level_id) {
    if (const Result r = _user_exists(user_key); r != Result::ok)
        return r;
    QSqlQuery exact(_db);
    exact.prepare(QStringLiteral("SELECT id FROM levels WHERE user_key = ? AND name = ?"));
    exact.addBindValue(user_key);
    exact.addBindValue(name);
    if (!exact.exec())
        return _fail(exact);
    if (exact.next()) {
        *level_id = exact.value(0).toLongLong();
        return Result::ok;
    }
    if (name.contains(QLatin1Char('/')))
        return Result::no_level;
    // The editor lists "folder/name" as "name" and asks for it by that part alone.
    QSqlQuery by_base(_db);
    by_base.prepare(QStringLiteral("SELECT id FROM levels WHERE user_key = ? AND base_name = ?"
                                   " ORDER BY id LIMIT 2"));
    by_base.addBindValue(user_key);
    by_base.addBindValue(name);
    if (!by_base.exec())
        return _fail(by_base);
    if (!by_base.next())
        return Result::no_level;
    *level_id = by_base.value(0).toLongLong();
    return by_base.next() ? Result::ambiguous : Result::ok;
}

Store::Result Store::get_level(const QByteArray &user_key, const QString &name, QByteArray *data) {
    Transaction txn(*this, false);
    if (txn.begun() != Result::ok)
        return txn.begun();
    qint64 id = 0;
    if (const Result r = _resolve(user_key, name, &id); r != Result::ok)
        return r;
    QSqlQuery query(_db);
    query.prepare(QStringLiteral("SELECT data FROM levels WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return _fail(query);
    if (!query.next())
        return Result::no_level;
    *data = query.value(0).toByteArray();
    query.finish();
    return txn.commit();
}

Store::Result Store::delete_level(const QByteArray &user_key, const QString &name) {
    Transaction txn(*this, true);
    if (txn.begun() != Result::ok)
        return txn.begun();
    qint64 id = 0;
    if (const Result r = _resolve(user_key, name, &id); r != Result::ok)
        return r;
    QSqlQuery query(_db);
    query.prepare(QStringLiteral("DELETE FROM levels WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return _fail(query);
    return txn.commit();
}

Store::Result Store::list_levels(const QByteArray &user_key, QStringList *names) {
    Transaction txn(*this, false);
    if (txn.begun() != Result::ok)
        return txn.begun();
    if (const Result r = _user_exists(user_key); r != Result::ok)
        return r;
    QSqlQuery query(_db);
    query.prepare(QStringLiteral("SELECT name FROM levels WHERE user_key = ? ORDER BY id"));
    query.addBindValue(user_key);
    if (!query.exec())
        return _fail(query);
    names->clear();
    while (query.next())
        names->append(query.value(0).toString());
    query.finish();
    return txn.commit();
}

} // namespace varnisk_cloud
