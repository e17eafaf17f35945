#include "store.h"

#include "credentials.h"
#include "level_names.h"
#include "store_schema.h"
#include "store_steps.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnisk_cloud {

enum Store::Statement : int {
    BEGIN_WRITE,
    COMMIT,
    ROLLBACK,
    PING_DB,
    LOCK_WAIT,
    PURGE_USERS,
    PURGE_CODES,
    INSERT_CODE,
    INSERT_USER,
    TAKE_CODE,
    DROP_UNLINKED_USER,
    BLOCKED_UNTIL,
    WINDOW_FAILURES,
    ADD_FAILURE,
    CLEAR_FAILURES,
    OLD_FAILURES,
    BLOCK_SCOPE,
    SWEEP_FAILURES,
    SWEEP_BLOCKS,
    LOCK_USER,
    USER_LEVEL_COUNT,
    SAME_BASE,
    UPDATE_LEVEL,
    INSERT_LEVEL,
    ADD_TO_COUNT,
    RESOLVE_LEVEL,
    REMOVE_LEVEL,
    LIST_NAMES,
    USER_AND_SAME_BASE,
    STATEMENT_COUNT
};

namespace {

using Engine = DbLocation::Engine;

struct StatementText {
    const char *sqlite;
    const char *postgresql; // nullptr: as for SQLite
};

// Indexed by Store::Statement. Every value from outside is a bound parameter.
const StatementText STATEMENTS[] = {
    {"BEGIN IMMEDIATE", "BEGIN"},
    {"COMMIT", nullptr},
    {"ROLLBACK", nullptr},
    {"SELECT 1", nullptr},
    {nullptr, "SELECT set_config('lock_timeout', ?, false),"
              " set_config('statement_timeout', ?, false)"},
    {"DELETE FROM users WHERE level_count = 0 AND key IN"
     " (SELECT user_key FROM link_codes WHERE expires_at <= ?)",
     nullptr},
    {"DELETE FROM link_codes WHERE expires_at <= ?", nullptr},
    {"INSERT INTO link_codes (code, user_id, user_key, expires_at) VALUES (?, ?, ?, ?)"
     " ON CONFLICT (code) DO NOTHING",
     nullptr},
    {"INSERT INTO users (key, created_at, level_count) VALUES (?, ?, 0)", nullptr},
    {"DELETE FROM link_codes WHERE code = ? RETURNING user_id, user_key, expires_at", nullptr},
    {"DELETE FROM users WHERE key = ? AND level_count = 0", nullptr},
    {"SELECT until_at FROM code_blocks WHERE scope = ? AND until_at > ?", nullptr},
    {"SELECT COUNT(*), MIN(at) FROM wrong_codes WHERE scope = ? AND at > ?", nullptr},
    {"INSERT INTO wrong_codes (scope, at) VALUES (?, ?)", nullptr},
    {"DELETE FROM wrong_codes WHERE scope = ?", nullptr},
    {"DELETE FROM wrong_codes WHERE scope = ? AND at <= ?", nullptr},
    {"INSERT INTO code_blocks (scope, until_at) VALUES (?, ?)"
     " ON CONFLICT (scope) DO UPDATE SET until_at = excluded.until_at",
     nullptr},
    {"DELETE FROM wrong_codes WHERE at <= ?", nullptr},
    {"DELETE FROM code_blocks WHERE until_at <= ?", nullptr},
    // SQLite has taken the write lock at BEGIN IMMEDIATE; PostgreSQL locks the account's row,
    // so that the changes to one account's levels happen one after the other.
    {"SELECT level_count, byte_count FROM users WHERE key = ?",
     "SELECT level_count, byte_count FROM users WHERE key = ? FOR UPDATE"},
    {"SELECT level_count, byte_count FROM users WHERE key = ?", nullptr},
    {"SELECT name, id, version FROM levels WHERE user_key = ? AND base_name = ?", nullptr},
    {"UPDATE levels SET data = ?, updated_at = ?, version = version + 1 WHERE id = ?", nullptr},
    {"INSERT INTO levels (user_key, name, base_name, data, updated_at) VALUES (?, ?, ?, ?, ?)",
     nullptr},
    {"UPDATE users SET level_count = level_count + ?, byte_count = byte_count + ? WHERE key = ?",
     nullptr},
    // The level of exactly that name and those whose last part it is, in one round trip.
    {"SELECT id, name, data FROM levels WHERE user_key = ? AND (name = ? OR base_name = ?)",
     nullptr},
    {"DELETE FROM levels WHERE id = ?", nullptr},
    {"SELECT name FROM levels WHERE user_key = ? ORDER BY id", nullptr},
    // A SQLite save's first look, in one statement: the account's counts and its levels of the
    // same last part (none: one row of NULLs for them; no row: no such account).
    {"SELECT u.level_count, u.byte_count, l.name, l.id, l.version FROM users u"
     " LEFT JOIN levels l ON l.user_key = u.key AND l.base_name = ? WHERE u.key = ?",
     nullptr},
};
static_assert(std::size(STATEMENTS) == Store::STATEMENT_COUNT);
static_assert(Store::STATEMENT_COUNT <= 32, "see Store::_statements");

QAtomicInteger<quint64> connection_counter;

// Held by every SQLite write transaction of this process (see Store::Transaction).
std::timed_mutex write_mutex;

// Lock waits are set on the connection in steps of this size, so that a fresh request's
// deadline seldom changes them.
constexpr int LOCK_WAIT_STEP_MS = 100;

// The size to which a write-ahead log that has grown past it is cut when it starts over.
constexpr qint64 WAL_SIZE_LIMIT = 16LL * 1024 * 1024;

// The longest a restarting checkpoint holds up this process's writers while it waits for
// readers.
constexpr int RESTART_WAIT_MS = 200;

// Serialises migrations of instances starting together on one PostgreSQL database.
constexpr qint64 MIGRATION_LOCK = 0x7661726e69736bLL;

bool is_busy(Engine engine, const QSqlError &error) {
    if (engine == Engine::POSTGRESQL) {
        // lock_not_available, query_canceled (statement_timeout), serialization_failure,
        // deadlock_detected
        const QString state = error.nativeErrorCode();
        return state == QLatin1String("55P03") || state == QLatin1String("57014") ||
               state == QLatin1String("40001") || state == QLatin1String("40P01");
    }
    // SQLITE_BUSY and SQLITE_LOCKED, also in their extended forms.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && ((code & 0xFF) == 5 || (code & 0xFF) == 6);
}

} // namespace

// BEGIN on construction, ROLLBACK on destruction unless commit() succeeded. A SQLite write
// transaction takes the write lock at once (BEGIN IMMEDIATE), so that two writers never both
// read and then collide when upgrading; the busy timeout makes the second one wait instead.
//
// SQLite writers of this process also queue on a mutex before that: SQLite's busy handler waits
// by sleeping in growing steps, which under many concurrent writers costs far more than the
// writes themselves. The busy timeout still covers other processes (such as `new-code`).
// It is fitted to what the deadline leaves only after the wait in that queue, or a writer that
// queued behind one held up by another process would then wait its whole time again at BEGIN.
class Store::Transaction {
public:
    explicit Transaction(Store &store) : _store(store) {
        if (store.engine() == Engine::SQLITE) {
            const bool locked =
                store._has_deadline
                    ? write_mutex.try_lock_until(store._deadline)
                    : write_mutex.try_lock_for(std::chrono::milliseconds(store._busy_timeout_ms));
            if (!locked) {
                store._error = store._has_deadline
                                   ? QStringLiteral("deadline passed waiting for another writer")
                                   : QStringLiteral("waited too long for the other writers");
                _result = Result::BUSY;
                return;
            }
            _locked = true;
        }
        _result = store._apply_lock_wait();
        if (_result != Result::OK)
            return;
        _result = store._control(BEGIN_WRITE);
        _begun = _result == Result::OK;
    }
    ~Transaction() {
        if (_begun && !_committed) {
            // The failure that ended the transaction is the reason to report, not the rollback's
            // own (SQLite has already rolled back after an I/O error, and says so).
            const QString reason = _store._error;
            _store._control(ROLLBACK);
            _store._error = reason;
        }
        if (_locked)
            write_mutex.unlock();
    }
    Result begun() const { return _result; }
    Result commit() {
        // A request past its deadline has had its answer (busy) or is about to: it must not
        // commit after all.
        if (_store._has_deadline && std::chrono::steady_clock::now() >= _store._deadline) {
            _store._error = QStringLiteral("the request's time was up before its commit");
            return Result::BUSY;
        }
        const Result r = _store._control(Store::COMMIT);
        _committed = r == Result::OK;
        return r;
    }

private:
    Store &_store;
    Result _result = Result::FAILED;
    bool _locked = false;
    bool _begun = false;
    bool _committed = false;
};

bool Store::prepare_path(const QString &location, QString *error) {
    if (is_postgresql_uri(location))
        return true;
    // Made with owner-only modes from the start, never narrowed afterwards: in between, any
    // local user could open them.
    const QFileInfo info(location);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        QStringList missing;
        for (QFileInfo up(folder); !up.exists() && !up.isRoot(); up = QFileInfo(up.path()))
            missing.prepend(up.absoluteFilePath());
        for (const QString &dir : std::as_const(missing)) {
            if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST) {
                *error = QStringLiteral("cannot create folder %1: %2")
                             .arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
                return false;
            }
        }
    }
    if (!info.exists()) {
        const int fd = ::open(QFile::encodeName(location).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                return true; // made by someone else meanwhile
            *error = QStringLiteral("cannot create %1: %2")
                         .arg(location, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        ::close(fd);
    }
    return true;
}

Store::Store(const QString &location, int busy_timeout_ms, Checkpoints checkpoints)
    : _connection(QStringLiteral("varnisk-cloud-%1").arg(++connection_counter)),
      _busy_timeout_ms(busy_timeout_ms), _checkpoints(checkpoints) {
    const std::optional<DbLocation> parsed = parse_db_location(location, &_error);
    if (!parsed)
        return;
    _location = *parsed;
    _open = _open_connection();
}

Store::~Store() { _close_connection(); }

bool Store::_open_connection() {
    _lock_wait_ms = -1;
    _db = add_database(_location, _connection,
                       _location.engine == Engine::SQLITE
                           ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(_busy_timeout_ms)
                           : _postgresql_options());
    if (!_db.isValid()) {
        _error = QStringLiteral("the Qt SQL driver for this database is not installed");
        return false;
    }
    if (!_db.open()) {
        _error = _db.lastError().text();
        return false;
    }
    _update_cancel_target();
    if (_location.engine == Engine::SQLITE) {
        if (!_switch_to_wal())
            return false;
        if (_run(QStringLiteral("PRAGMA synchronous=NORMAL")) != Result::OK ||
            _run(QStringLiteral("PRAGMA foreign_keys=ON")) != Result::OK)
            return false;
        // A checkpointer copies the log back (see Checkpoints); a log that has grown while
        // readers kept it from starting over is cut back when it does.
        if (_checkpoints == Checkpoints::ELSEWHERE &&
            (_run(QStringLiteral("PRAGMA wal_autocheckpoint=0")) != Result::OK ||
             _run(QStringLiteral("PRAGMA journal_size_limit=%1").arg(WAL_SIZE_LIMIT)) !=
                 Result::OK))
            return false;
    }

    // Bring the tables to this version of the service.
    Transaction txn(*this);
    if (txn.begun() != Result::OK)
        return false;
    int found = 0;
    QSqlQuery version(_db);
    if (_location.engine == Engine::SQLITE) {
        if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
            return _fail(version), false;
        found = version.value(0).toInt();
    } else {
        version.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        if (!run(version, {MIGRATION_LOCK}))
            return _fail(version), false;
        if (!version.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")) ||
            !version.next())
            return _fail(version), false;
        if (version.value(0).toBool()) {
            if (!version.exec(QStringLiteral("SELECT version FROM schema_version")) ||
                !version.next())
                return _fail(version), false;
            found = version.value(0).toInt();
        } else if (_run(QStringLiteral("CREATE TABLE schema_version (version BIGINT NOT NULL)")) !=
                       Result::OK ||
                   _run(QStringLiteral("INSERT INTO schema_version (version) VALUES (0)")) !=
                       Result::OK) {
            return false;
        }
    }
    version.finish();
    if (found > SCHEMA_VERSION) {
        _error = QStringLiteral("the database was made by a newer version of this service");
        return false;
    }
    if (found == SCHEMA_VERSION)
        return true;
    for (int v = found + 1; v <= SCHEMA_VERSION; ++v) {
        for (const QString &sql : migration(v, _location.engine)) {
            if (_run(sql) != Result::OK)
                return false;
        }
    }
    // The number is this program's own constant, never outside input.
    const QString set_version =
        _location.engine == Engine::SQLITE
            ? QStringLiteral("PRAGMA user_version=%1").arg(SCHEMA_VERSION)
            : QStringLiteral("UPDATE schema_version SET version = %1").arg(SCHEMA_VERSION);
    return _run(set_version) == Result::OK && txn.commit() == Result::OK;
}

void Store::_close_connection() {
    for (auto &statement : _statements)
        statement.reset();
    for (auto &statement : _history_statements)
        statement.reset();
    _plain.reset();
    if (_db.isValid())
        _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_connection);
}

// A PostgreSQL server that restarted or dropped the connection (or was down when this store
// was made) leaves this connection dead; open a new one. False if the connection works (the
// failure was something else) or if it cannot be reopened.
bool Store::_reconnect_if_lost() {
    if (_location.engine != Engine::POSTGRESQL)
        return false;
    if (_open) {
        QSqlQuery probe(_db);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return false;
    }
    const QString error = _error;
    // Reopening (and checking the tables) is not held to the request's deadline.
    const bool had_deadline = std::exchange(_has_deadline, false);
    _close_connection();
    _open = _open_connection();
    _has_deadline = had_deadline;
    if (!_open)
        _error = error + QStringLiteral("; reconnecting: ") + _error;
    return _open;
}

QSqlQuery &Store::_query(Statement statement) {
    const StatementText &text = STATEMENTS[statement];
    return _prepared(_statements[std::size_t(statement)],
                     _location.engine == Engine::POSTGRESQL && text.postgresql ? text.postgresql
                                                                               : text.sqlite);
}

QSqlQuery &Store::_prepared(std::unique_ptr<QSqlQuery> &slot, const char *sql) {
    if (slot && !slot->isValid() && slot->lastQuery().isEmpty())
        slot.reset(); // its prepare failed (see below): try again
    if (!slot) {
        slot = std::make_unique<QSqlQuery>(_db);
        slot->setForwardOnly(true);
        if (!slot->prepare(QString::fromLatin1(sql))) {
            // PostgreSQL prepares on the server, which can fail like any statement (a lock
            // wait past the deadline, a lost connection). The exec that follows fails too;
            // _fail() then reports this error, and the next use prepares afresh.
            _prepare_error = slot->lastError();
            _prepare_failed = true;
            slot = std::make_unique<QSqlQuery>(_db);
        }
    }
    return *slot;
}

// BEGIN, COMMIT and ROLLBACK: prepared once for SQLite; PostgreSQL cannot prepare them, and
// they cost it nothing to parse.
Store::Result Store::_control(Statement statement) {
    if (_location.engine == Engine::SQLITE) {
        QSqlQuery &query = _query(statement);
        return query.exec() ? Result::OK : _fail(query);
    }
    if (!_plain)
        _plain = std::make_unique<QSqlQuery>(_db);
    const StatementText &text = STATEMENTS[statement];
    if (!_plain->exec(QString::fromLatin1(text.postgresql ? text.postgresql : text.sqlite)))
        return _fail(*_plain);
    _plain->finish();
    return Result::OK;
}

// Switching a new database to WAL takes its exclusive lock. SQLite does not wait in its busy
// handler when the connection already holds the shared lock that the switch starts with and
// another connection holds one too (waiting there could deadlock): it answers "database is
// locked" at once. So connections and processes opening a new file together try again, in short
// growing pauses, until the busy timeout has passed.
bool Store::_switch_to_wal() {
    QElapsedTimer waited;
    waited.start();
    for (int pause_ms = 1;; pause_ms = qMin(2 * pause_ms, 50)) {
        QSqlQuery wal(_db);
        if (wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && wal.next()) {
            if (wal.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
                return true;
            _error = QStringLiteral("cannot switch the database to WAL mode: it stays in %1 mode")
                         .arg(wal.value(0).toString());
            return false;
        }
        const QSqlError e = wal.lastError();
        if (!is_busy(_location.engine, e) || waited.elapsed() >= _busy_timeout_ms) {
            _error = QStringLiteral("cannot switch the database to WAL mode: %1").arg(e.text());
            return false;
        }
        wal.finish();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
}

Store::Result Store::_run(const QString &sql) {
    QSqlQuery query(_db);
    if (!query.exec(sql))
        return _fail(query);
    return Result::OK;
}

Store::Result Store::_fail(const QSqlQuery &query) {
    const QSqlError e = _prepare_failed ? _prepare_error : query.lastError();
    _prepare_failed = false;
    _error = e.text();
    return is_busy(_location.engine, e) ? Result::BUSY : Result::FAILED;
}

void Store::set_deadline(std::chrono::steady_clock::time_point when) {
    _deadline = when;
    _has_deadline = true;
}

void Store::clear_deadline() { _has_deadline = false; }

std::optional<qint64> Store::_wall_deadline_ms() const {
    if (!_has_deadline)
        return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        _deadline - std::chrono::steady_clock::now());
    return QDateTime::currentMSecsSinceEpoch() + left.count();
}

// Gives the connection the lock wait that the deadline leaves (or the busy timeout without
// one), rounded down to a step; busy if the deadline has passed.
Store::Result Store::_apply_lock_wait() {
    int wait_ms = _busy_timeout_ms;
    if (_has_deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              _deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            _error = QStringLiteral("the request's time is up");
            return Result::BUSY;
        }
        wait_ms = int(qMin<qint64>(left, _busy_timeout_ms));
    }
    wait_ms = qMax(1, wait_ms / LOCK_WAIT_STEP_MS * LOCK_WAIT_STEP_MS);
    if (wait_ms == _lock_wait_ms)
        return Result::OK;
    if (_location.engine == Engine::SQLITE) {
        // The number is computed here, never outside input.
        if (const Result r = _run(QStringLiteral("PRAGMA busy_timeout=%1").arg(wait_ms));
            r != Result::OK)
            return r;
    } else {
        QSqlQuery &query = _query(LOCK_WAIT);
        const QString value = QStringLiteral("%1ms").arg(wait_ms);
        if (!run(query, {value, value}))
            return _fail(query);
        query.finish();
    }
    _lock_wait_ms = wait_ms;
    return Result::OK;
}

Store::Result Store::ping() {
    if (!_open && !_reconnect_if_lost())
        return Result::FAILED;
    const auto once = [this] {
        QSqlQuery &query = _query(PING_DB);
        Done done(query);
        if (!query.exec() || !query.next())
            return _fail(query);
        return Result::OK;
    };
    const Result r = once();
    return r == Result::FAILED && _reconnect_if_lost() ? once() : r;
}

bool Store::changed_since_last_look() {
    if (_location.engine != Engine::SQLITE)
        return true;
    QSqlQuery query(_db);
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return true;
    const qint64 version = query.value(0).toLongLong();
    return std::exchange(_data_version, version) != version;
}

Store::Result Store::checkpoint(bool restart, int *log_frames, int *copied_frames) {
    *log_frames = *copied_frames = 0;
    if (_location.engine != Engine::SQLITE)
        return Result::OK;
    std::unique_lock<std::timed_mutex> writers(write_mutex, std::defer_lock);
    if (restart) {
        if (!writers.try_lock_for(std::chrono::milliseconds(_busy_timeout_ms))) {
            _error = QStringLiteral("waited too long for the other writers");
            return Result::BUSY;
        }
        // The number is this program's own constant.
        if (const Result r = _run(QStringLiteral("PRAGMA busy_timeout=%1").arg(RESTART_WAIT_MS));
            r != Result::OK)
            return r;
        _lock_wait_ms = -1;
    }
    QSqlQuery query(_db);
    if (!query.exec(restart ? QStringLiteral("PRAGMA wal_checkpoint(RESTART)")
                            : QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) ||
        !query.next())
        return _fail(query);
    *log_frames = query.value(1).toInt();
    *copied_frames = query.value(2).toInt();
    return query.value(0).toInt() == 0 ? Result::OK : Result::BUSY;
}

Store::Result Store::_write(const std::function<Result()> &steps) {
    const auto once = [&] {
        Transaction txn(*this);
        if (txn.begun() != Result::OK)
            return txn.begun();
        if (const Result r = steps(); r != Result::OK)
            return r;
        return txn.commit();
    };
    const Result r = once();
    return r == Result::FAILED && _reconnect_if_lost() ? once() : r;
}

Store::Result Store::_outside_transaction(const std::function<Result()> &steps) {
    const auto once = [&] {
        if (const Result r = _apply_lock_wait(); r != Result::OK)
            return r;
        return steps();
    };
    const Result r = once();
    return r == Result::FAILED && _reconnect_if_lost() ? once() : r;
}

Store::Result Store::_purge_expired(qint64 now_ms) {
    QSqlQuery &users = _query(PURGE_USERS);
    if (!run(users, {now_ms}))
        return _fail(users);
    QSqlQuery &codes = _query(PURGE_CODES);
    if (!run(codes, {now_ms}))
        return _fail(codes);
    return Result::OK;
}

Store::Result Store::create_account(const QString &user_id, const QString &code,
                                    qint64 expires_at_ms, qint64 now_ms) {
    return _write([&] {
        if (const Result r = _purge_expired(now_ms); r != Result::OK)
            return r;
        const QByteArray key = user_key(user_id);
        QSqlQuery &link = _query(INSERT_CODE);
        if (!run(link, {code, user_id, key, expires_at_ms}))
            return _fail(link);
        if (link.numRowsAffected() == 0)
            return Result::DUPLICATE;
        QSqlQuery &user = _query(INSERT_USER);
        if (!run(user, {key, now_ms}))
            return _fail(user);
        return Result::OK;
    });
}

// Forgets the scope's wrong codes that have left the window and, now and then, every other
// stale entry.
Store::Result Store::_forget_old_failures(const QString &scope, const ThrottleRules &rules,
                                          qint64 now_ms) {
    QSqlQuery &old = _query(OLD_FAILURES);
    if (!run(old, {scope, now_ms - rules.window_ms}))
        return _fail(old);
    if (now_ms - _last_sweep_ms < rules.window_ms)
        return Result::OK;
    QSqlQuery &failures = _query(SWEEP_FAILURES);
    if (!run(failures, {now_ms - rules.window_ms}))
        return _fail(failures);
    QSqlQuery &blocks = _query(SWEEP_BLOCKS);
    if (!run(blocks, {now_ms}))
        return _fail(blocks);
    _last_sweep_ms = now_ms;
    return Result::OK;
}

Store::Result Store::redeem_code(const QString &code, const QString &scope,
                                 const ThrottleRules &rules, qint64 now_ms, QString *user_id,
                                 qint64 *retry_after_ms) {
    const auto once = [&] {
        Transaction txn(*this);
        if (txn.begun() != Result::OK)
            return txn.begun();
        {
            QSqlQuery &blocked = _query(BLOCKED_UNTIL);
            Done done(blocked);
            if (!run(blocked, {scope, now_ms}))
                return _fail(blocked);
            if (blocked.next()) {
                *retry_after_ms = blocked.value(0).toLongLong() - now_ms;
                return Result::LIMITED;
            }
        }
        bool live = false;
        QString id;
        {
            QSqlQuery &take = _query(TAKE_CODE);
            Done done(take);
            if (!run(take, {code}))
                return _fail(take);
            if (take.next()) {
                id = take.value(0).toString();
                const QByteArray key = take.value(1).toByteArray();
                live = take.value(2).toLongLong() > now_ms;
                take.finish();
                if (!live) {
                    // An expired code's account was never linked.
                    QSqlQuery &drop = _query(DROP_UNLINKED_USER);
                    if (!run(drop, {key}))
                        return _fail(drop);
                }
            }
        }
        if (!live) {
            QSqlQuery &add = _query(ADD_FAILURE);
            if (!run(add, {scope, now_ms}))
                return _fail(add);
            if (const Result r = _forget_old_failures(scope, rules, now_ms); r != Result::OK)
                return r;
            QSqlQuery &count = _query(WINDOW_FAILURES);
            Done done(count);
            if (!run(count, {scope, now_ms - rules.window_ms}) || !count.next())
                return _fail(count);
            if (count.value(0).toInt() >= rules.max_failures) {
                count.finish();
                QSqlQuery &block = _query(BLOCK_SCOPE);
                if (!run(block, {scope, now_ms + rules.block_ms}))
                    return _fail(block);
                QSqlQuery &clear = _query(CLEAR_FAILURES);
                if (!run(clear, {scope}))
                    return _fail(clear);
            }
        }
        if (const Result r = txn.commit(); r != Result::OK)
            return r;
        if (!live)
            return Result::NO_CODE;
        *user_id = id;
        return Result::OK;
    };
    const Result r = once();
    return r == Result::FAILED && _reconnect_if_lost() ? once() : r;
}

Store::Result Store::_user_exists(const QByteArray &user_key) {
    int count = 0;
    return level_count(user_key, &count);
}

Store::Result Store::level_count(const QByteArray &user_key, int *count) {
    return _read_counts(USER_LEVEL_COUNT, user_key, count, nullptr);
}

Store::Result Store::byte_count(const QByteArray &user_key, qint64 *bytes) {
    int count = 0;
    return _read_counts(USER_LEVEL_COUNT, user_key, &count, bytes);
}

Store::Result Store::_lock_user(const QByteArray &user_key, int *count, qint64 *bytes) {
    return _read_counts(LOCK_USER, user_key, count, bytes);
}

Store::Result Store::_read_counts(Statement statement, const QByteArray &user_key, int *count,
                                  qint64 *bytes) {
    QSqlQuery &query = _query(statement);
    Done done(query);
    if (!run(query, {user_key}))
        return _fail(query);
    if (!query.next())
        return Result::NO_USER;
    *count = query.value(0).toInt();
    if (bytes)
        *bytes = query.value(1).toLongLong();
    return Result::OK;
}

Store::Result Store::save_level(const QByteArray &user_key, const QString &name,
                                const QByteArray &data, int max_levels, qint64 now_ms) {
    qint64 version = 0;
    return save_level(user_key, name, data, max_levels, now_ms, KeepRules(), std::nullopt,
                      &version);
}

Store::Result Store::_same_base(const QByteArray &user_key, const QString &name, SameBase *found) {
    QSqlQuery &same = _query(SAME_BASE);
    Done done(same);
    if (!run(same, {user_key, level_base_name(name)}))
        return _fail(same);
    while (same.next()) {
        if (same.value(0).toString() == name) {
            found->exists = true;
            found->id = same.value(1).toLongLong();
            found->version = same.value(2).toLongLong();
        } else {
            found->other = true;
        }
    }
    return Result::OK;
}

Store::Result Store::_user_and_same_base(const QByteArray &user_key, const QString &name,
                                         int *count, qint64 *bytes, SameBase *found) {
    QSqlQuery &query = _query(USER_AND_SAME_BASE);
    Done done(query);
    if (!run(query, {level_base_name(name), user_key}))
        return _fail(query);
    if (!query.next())
        return Result::NO_USER;
    *count = query.value(0).toInt();
    *bytes = query.value(1).toLongLong();
    do {
        const QVariant other = query.value(2);
        if (other.isNull())
            break;
        if (other.toString() == name) {
            found->exists = true;
            found->id = query.value(3).toLongLong();
            found->version = query.value(4).toLongLong();
        } else {
            found->other = true;
        }
    } while (query.next());
    return Result::OK;
}

Store::Result Store::_set_level_text(qint64 level_id, const QByteArray &data, qint64 now_ms) {
    QSqlQuery &update = _query(UPDATE_LEVEL);
    return run(update, {stored_text(data), now_ms, level_id}) ? Result::OK : _fail(update);
}

Store::Result Store::_add_to_count(const QByteArray &user_key, int levels, qint64 bytes) {
    if (levels == 0 && bytes == 0)
        return Result::OK;
    QSqlQuery &add = _query(ADD_TO_COUNT);
    return run(add, {levels, bytes, user_key}) ? Result::OK : _fail(add);
}

Store::Result Store::_check_quota(qint64 bytes, qint64 delta, const KeepRules &keep) {
    if (delta <= 0 || bytes + delta <= keep.quota_bytes)
        return Result::OK;
    _error = QStringLiteral("the account holds %1 bytes; %2 more would pass its quota")
                 .arg(bytes)
                 .arg(delta);
    return Result::OVER_QUOTA;
}

Store::Result Store::save_level(const QByteArray &user_key, const QString &name,
                                const QByteArray &data, int max_levels, qint64 now_ms,
                                const KeepRules &keep, std::optional<qint64> base_version,
                                qint64 *new_version) {
    if (engine() == Engine::POSTGRESQL)
        return _save_in_one_statement(user_key, name, data, max_levels, now_ms, keep, base_version,
                                      new_version);
    return _write([&] {
        // SQLite has taken the write lock at BEGIN: a plain read of the account does.
        int count = 0;
        qint64 bytes = 0;
        SameBase found;
        if (const Result r = _user_and_same_base(user_key, name, &count, &bytes, &found);
            r != Result::OK)
            return r;
        if (base_version && *base_version != (found.exists ? found.version : 0))
            return Result::STALE;
        if (found.exists) {
            // The replaced text stays as a version, so the account grows by the new text, less
            // what the keep rules let go; a refusal rolls the pruning back.
            qint64 freed = 0;
            if (const Result r = _keep_version(found.id, found.version, now_ms, keep, &freed);
                r != Result::OK)
                return r;
            const qint64 delta = data.size() - freed;
            if (const Result r = _check_quota(bytes, delta, keep); r != Result::OK)
                return r;
            if (const Result r = _set_level_text(found.id, data, now_ms); r != Result::OK)
                return r;
            if (const Result r = _add_to_count(user_key, 0, delta); r != Result::OK)
                return r;
            *new_version = found.version + 1;
        } else {
            // The editor shows, fetches and deletes a level by its last part alone.
            if (found.other)
                return Result::NAME_TAKEN;
            if (count >= max_levels)
                return Result::FULL;
            if (const Result r = _check_quota(bytes, data.size(), keep); r != Result::OK)
                return r;
            QSqlQuery &insert = _query(INSERT_LEVEL);
            if (!run(insert, {user_key, name, level_base_name(name), stored_text(data), now_ms}))
                return _fail(insert);
            if (const Result r = _add_to_count(user_key, 1, data.size()); r != Result::OK)
                return r;
            *new_version = 1;
        }
        return Result::OK;
    });
}

Store::Result Store::_resolve(const QByteArray &user_key, const QString &name, qint64 *level_id,
                              QByteArray *data) {
    // The editor lists "folder/name" as "name" and asks for it by that part alone; a name
    // with a folder is a whole name only (no last part holds a "/", so it matches no base).
    QSqlQuery &query = _query(RESOLVE_LEVEL);
    Done done(query);
    if (!run(query, {user_key, name, name}))
        return _fail(query);
    int by_base = 0;
    while (query.next()) {
        const bool exact = query.value(1).toString() == name;
        if (!exact && ++by_base > 1)
            continue;
        *level_id = query.value(0).toLongLong();
        if (data)
            *data = query.value(2).toByteArray();
        if (exact)
            return Result::OK;
    }
    if (by_base > 1)
        return Result::AMBIGUOUS;
    if (by_base == 1)
        return Result::OK;
    query.finish();
    const Result user = _user_exists(user_key);
    return user == Result::OK ? Result::NO_LEVEL : user;
}

Store::Result Store::get_level(const QByteArray &user_key, const QString &name, QByteArray *data) {
    return _outside_transaction([&] {
        qint64 id = 0;
        return _resolve(user_key, name, &id, data);
    });
}

Store::Result Store::delete_level(const QByteArray &user_key, const QString &name) {
    return delete_level(user_key, name, QDateTime::currentMSecsSinceEpoch(), KeepRules());
}

Store::Result Store::delete_level(const QByteArray &user_key, const QString &name, qint64 now_ms,
                                  const KeepRules &keep) {
    return _write([&] {
        int count = 0;
        if (const Result r = _lock_user(user_key, &count); r != Result::OK)
            return r;
        qint64 id = 0;
        if (const Result r = _resolve(user_key, name, &id, nullptr); r != Result::OK)
            return r;
        // The level's text and versions go with it into the trash: only what the trash lets go
        // of to make room frees bytes.
        qint64 freed = 0;
        if (const Result r = _move_to_trash(user_key, id, now_ms, keep, &freed); r != Result::OK)
            return r;
        QSqlQuery &remove = _query(REMOVE_LEVEL);
        if (!run(remove, {id}))
            return _fail(remove);
        if (const Result r = _add_to_count(user_key, -1, -freed); r != Result::OK)
            return r;
        return Result::OK;
    });
}

Store::Result Store::list_levels(const QByteArray &user_key, QStringList *names) {
    return _outside_transaction([&] {
        names->clear();
        {
            QSqlQuery &query = _query(LIST_NAMES);
            Done done(query);
            if (!run(query, {user_key}))
                return _fail(query);
            while (query.next())
                names->append(query.value(0).toString());
        }
        return names->isEmpty() ? _user_exists(user_key) : Result::OK;
    });
}

// Deadlines on PostgreSQL: libpq's time limits and the cancel of a running statement.

QString Store::_postgresql_options() const {
    QStringList options;
    if (!_location.options.isEmpty())
        options << _location.options;
    const auto add = [&](const QString &key, int value) {
        if (!_location.options.contains(key + QLatin1Char('=')))
            options << QStringLiteral("%1=%2").arg(key).arg(value);
    };
    add(QStringLiteral("connect_timeout"), qMax(2, _busy_timeout_ms / 1000));
    // Over TCP, notice a server that vanished (a partition, a frozen host) within seconds
    // instead of the system's two hours; libpq ignores these on a Unix socket.
    add(QStringLiteral("keepalives"), 1);
    add(QStringLiteral("keepalives_idle"), 5);
    add(QStringLiteral("keepalives_interval"), 2);
    add(QStringLiteral("keepalives_count"), 3);
    add(QStringLiteral("tcp_user_timeout"), qMax(1000, _busy_timeout_ms));
    return options.join(QLatin1Char(';'));
}

struct Store::CancelTarget {
    std::mutex mutex;
    std::shared_ptr<PGcancel> cancel; // for the connection now open, if any
};

void Store::_update_cancel_target() {
    if (_location.engine != Engine::POSTGRESQL)
        return;
    if (!_cancel_target)
        _cancel_target = std::make_shared<CancelTarget>();
    std::shared_ptr<PGcancel> cancel;
    const QVariant handle = _db.driver()->handle();
    // The driver names the type by its struct's tag.
    const char *type = handle.typeName();
    if (handle.isValid() && (qstrcmp(type, "pg_conn*") == 0 || qstrcmp(type, "PGconn*") == 0)) {
        if (PGconn *connection = *static_cast<PGconn *const *>(handle.constData()))
            cancel.reset(PQgetCancel(connection), PQfreeCancel);
    }
    std::lock_guard lock(_cancel_target->mutex);
    _cancel_target->cancel = std::move(cancel);
}

std::function<void()> Store::canceller() const {
    if (!_cancel_target)
        return {};
    return [target = _cancel_target] {
        std::shared_ptr<PGcancel> cancel;
        {
            std::lock_guard lock(target->mutex);
            cancel = target->cancel;
        }
        char error[256];
        if (cancel)
            PQcancel(cancel.get(), error, int(sizeof error));
    };
}

} // namespace varnisk_cloud
