// The service's data: accounts, pending link codes, levels and the wrong-code limits, in one of
// two engines behind this one interface, chosen by the location (see db_location.h):
//  - SQLite, the embedded default: one file in WAL mode with a busy timeout. Writers of this
//    process queue on a mutex before taking the file's write lock, readers never wait.
//  - PostgreSQL through Qt's QPSQL driver, for several instances of the service on one
//    database: everything that must be shared between them (link codes, accounts, levels,
//    wrong-code limits) lives there, and each change that depends on earlier state locks what
//    it depends on, so several instances behave like one.
// Both run the same versioned migrations (store_schema.h) on opening, so a database is created
// and upgraded by whichever instance opens it first.
//
// One Store is one connection and belongs to the thread that made it; every thread that touches
// the database opens its own and keeps it, since it also keeps its prepared statements. Every
// change is one transaction: a process killed mid-write leaves the last committed state.
#pragma once

#include "db_location.h"
#include "throttle.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSqlQuery;

namespace varnisk_cloud {

// How long the texts of replaced levels and deleted levels are kept, and how much an account
// may hold.
struct KeepRules {
    // Each level keeps at least its newest `versions` replaced texts, and besides them every
    // text replaced within `versions_ms`; but never more than `max_versions` (or `versions`, if
    // that is more), whatever their age.
    int versions = 20;
    qint64 versions_ms = 30LL * 24 * 60 * 60 * 1000;
    int max_versions = 100;
    // A deleted level stays in the account's trash, restorable, for this long; an account keeps
    // at most `max_trash` deleted levels, the most recently deleted ones.
    qint64 trash_ms = 30LL * 24 * 60 * 60 * 1000;
    int max_trash = 1000;
    // The bytes an account may hold: the texts of its levels, of their kept versions and of its
    // trash (deleted levels with their versions). A save that would grow them past this is
    // refused (over_quota) once the rules above have let go of what they may.
    qint64 quota_bytes = 50LL * 1024 * 1024;
};

// One entry of a level's history: the version number and when that text was saved.
struct LevelVersion {
    qint64 version = 0;
    qint64 saved_at_ms = 0;
};

// One deleted level in an account's trash.
struct TrashedLevel {
    qint64 id = 0;
    QString name;
    qint64 deleted_at_ms = 0;
};

class Store {
public:
    enum class Result {
        OK,
        NO_CODE,    // unknown, used or expired link code
        NO_USER,    // no account with this key
        NO_LEVEL,   // the account has no such level
        AMBIGUOUS,  // several levels share the base name asked for
        NAME_TAKEN, // another level of the account is listed under the same last part
        FULL,       // the account holds the most levels allowed
        DUPLICATE,  // the new code is already taken; make another
        LIMITED,    // too many wrong link codes: from this address, or from everyone
        BUSY,       // a lock was not had in time (busy timeout or deadline)
        FAILED,     // any other database failure
        STALE,      // the level changed since the version the client last saw
        NO_VERSION, // the level has no such version kept
        OVER_QUOTA, // the save would take the account past its byte quota
    };

    // For a SQLite file: makes the folder (owner-only) and an empty database file (owner
    // read/write only) if they are missing. Nothing to do for PostgreSQL. False and a reason in
    // *error if that fails.
    static bool prepare_path(const QString &location, QString *error);

    // Who copies a SQLite database's write-ahead log back into the file: the connection whose
    // commit has grown it past SQLite's threshold, inside that commit (automatic), or a
    // checkpointer of its own (see wal_checkpointer.h), so that no commit waits for it.
    enum class Checkpoints { AUTOMATIC, ELSEWHERE };

    // Opens a connection and creates or upgrades the tables. `location` is a file path or a
    // postgresql:// URI. `busy_timeout_ms` is the longest wait for a lock when no deadline is set.
    explicit Store(const QString &location, int busy_timeout_ms = 5000,
                   Checkpoints checkpoints = Checkpoints::AUTOMATIC);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    bool is_open() const { return _open; }
    QString error() const { return _error; }
    DbLocation::Engine engine() const { return _location.engine; }

    // No call waits for a lock past `when`; one that would answers busy instead. Stays until the
    // next set_deadline() or clear_deadline().
    void set_deadline(std::chrono::steady_clock::time_point when);
    void clear_deadline();

    // A function that another thread may call at any time to cancel the statement this store
    // is running (PostgreSQL; the call fails busy). It waits for the server's reply, so it may
    // block while the server does not answer. Empty for SQLite, whose waits end by themselves.
    std::function<void()> canceller() const;

    // One round trip to the database. A PostgreSQL store that lost its connection, or could not
    // open it at first, tries to open it again here (as every other call does on a failure).
    Result ping();

    // Adds an account and a link code that turns into its user id until `expires_at_ms`.
    // Also forgets expired codes and the never-linked accounts behind them.
    Result create_account(const QString &user_id, const QString &code, qint64 expires_at_ms,
                          qint64 now_ms);

    // Uses up a link code from a client in `scope` (see address_scope()): the code is gone
    // afterwards, whatever the outcome, and succeeds for at most one caller. ok and the user id
    // if it was known and not expired at `now_ms`; no_code (counted against the limits)
    // otherwise; limited and the wait in *retry_after_ms, without looking at the code, while the
    // scope is refused.
    Result redeem_code(const QString &code, const QString &scope, const ThrottleRules &rules,
                       qint64 now_ms, QString *user_id, qint64 *retry_after_ms);

    // Stores the level under the name, replacing the text of an existing level of that name but
    // keeping its place in the list. name_taken if another level of the account has the same
    // last part (see level_base_name()), since the editor fetches and deletes by that part.
    Result save_level(const QByteArray &user_key, const QString &name, const QByteArray &data,
                      int max_levels, qint64 now_ms);

    // As above, and the replaced text is kept as a version (see KeepRules). With a
    // `base_version`, the save happens only if the level's current version is that one (0: only
    // if no level has the name); stale otherwise. *new_version is the level's version after it.
    // over_quota, and nothing changed, if the account would then hold more than the quota; the
    // versions that the keep rules let go count as freed first.
    Result save_level(const QByteArray &user_key, const QString &name, const QByteArray &data,
                      int max_levels, qint64 now_ms, const KeepRules &keep,
                      std::optional<qint64> base_version, qint64 *new_version);

    // Finds a level by its exact name or, failing that, by the part after its last "/".
    Result get_level(const QByteArray &user_key, const QString &name, QByteArray *data);
    // Moves the level into the account's trash (the first form at the wall clock's time).
    Result delete_level(const QByteArray &user_key, const QString &name);
    Result delete_level(const QByteArray &user_key, const QString &name, qint64 now_ms,
                        const KeepRules &keep);

    // Versions and trash (store_history.cpp). Levels are found as get_level() finds them.
    // The level's current version first, then its kept versions, newest first.
    Result list_versions(const QByteArray &user_key, const QString &name,
                         QList<LevelVersion> *versions);
    // The text of one version (the current one included).
    Result get_version(const QByteArray &user_key, const QString &name, qint64 version,
                       QByteArray *data);
    // Makes a kept version the current text again; the text it replaces is kept in turn. Held
    // to the quota as a save is.
    Result restore_version(const QByteArray &user_key, const QString &name, qint64 version,
                           qint64 now_ms, const KeepRules &keep, qint64 *new_version);
    // The account's trash, most recently deleted first; forgets what has expired.
    Result list_trash(const QByteArray &user_key, qint64 now_ms, const KeepRules &keep,
                      QList<TrashedLevel> *levels);
    // Puts a deleted level back, under its own name or `new_name` if that is not empty, with its
    // history and its place in the list. name_taken if a level holds that name (or last part).
    Result restore_trashed(const QByteArray &user_key, qint64 trash_id, const QString &new_name,
                           int max_levels, qint64 now_ms, const KeepRules &keep,
                           QString *restored_name);

    // The account's level names in the order they were first saved.
    Result list_levels(const QByteArray &user_key, QStringList *names);

    // The number of levels the account holds, as kept beside the account.
    Result level_count(const QByteArray &user_key, int *count);
    // The bytes the account holds (see KeepRules::quota_bytes), as kept beside the account.
    Result byte_count(const QByteArray &user_key, qint64 *bytes);

    // SQLite: whether another connection, of this process or another, has committed since the
    // last call (the first call says true). Always true for PostgreSQL.
    bool changed_since_last_look();
    // SQLite: copies what the write-ahead log holds into the database file, without waiting for
    // writers or readers (passive), or (restart) also waiting for the readers that still use the
    // log, so that the next write starts it from its beginning; a restart queues with this
    // process's writers. The frames in the log and those copied back in *log_frames and
    // *copied_frames. ok at once for PostgreSQL.
    Result checkpoint(bool restart, int *log_frames, int *copied_frames);

    // The statements, prepared once per connection on first use.
    enum Statement : int;

private:
    class Transaction;
    struct CancelTarget;
    // The connection options for QPSQL: those of the location plus time limits on connecting
    // and on a connection that stops answering, where the location does not set them.
    QString _postgresql_options() const;
    // Points the canceller at the connection just opened.
    void _update_cancel_target();
    // Runs the steps in one write transaction, or outside one (reads, and the single statement
    // of a PostgreSQL save) at the deadline's lock wait; either once more on a connection opened
    // afresh if the first one was lost.
    Result _write(const std::function<Result()> &steps);
    Result _outside_transaction(const std::function<Result()> &steps);
    bool _open_connection();
    bool _switch_to_wal();
    void _close_connection();
    bool _reconnect_if_lost();
    QSqlQuery &_query(Statement statement);
    Result _control(Statement statement);
    Result _run(const QString &sql);
    Result _fail(const QSqlQuery &query);
    Result _apply_lock_wait();
    Result _user_exists(const QByteArray &user_key);
    // The id of the user's level of that name (or of the one level whose last part it is) and,
    // if `data` is given, its text; an unknown user or level gives its own result.
    Result _resolve(const QByteArray &user_key, const QString &name, qint64 *level_id,
                    QByteArray *data);
    // Locks the account's row (see Transaction); its level count and, if asked, its bytes.
    Result _lock_user(const QByteArray &user_key, int *count, qint64 *bytes = nullptr);
    // The account's level count and bytes through `statement` (a plain read, or one that locks
    // the row).
    Result _read_counts(Statement statement, const QByteArray &user_key, int *count, qint64 *bytes);
    Result _purge_expired(qint64 now_ms);
    // The levels of the account whose last part is that of `name`: whether one is named so
    // exactly (its id and version then), and whether another one is.
    struct SameBase {
        bool exists = false;
        bool other = false;
        qint64 id = 0;
        qint64 version = 0;
    };
    Result _same_base(const QByteArray &user_key, const QString &name, SameBase *found);
    // The account's counts and the above in one statement (SQLite, in a write transaction).
    Result _user_and_same_base(const QByteArray &user_key, const QString &name, int *count,
                               qint64 *bytes, SameBase *found);
    // Adds to the account's level count and bytes.
    Result _add_to_count(const QByteArray &user_key, int levels, qint64 bytes);
    // over_quota unless the account, holding `bytes` now, may grow by `delta`. An account past
    // its quota (a lowered quota) may still make changes that do not grow it.
    Result _check_quota(qint64 bytes, qint64 delta, const KeepRules &keep);
    // Replaces the level's text and counts its version up.
    Result _set_level_text(qint64 level_id, const QByteArray &data, qint64 now_ms);
    // Prepares the statement in the slot once per connection.
    QSqlQuery &_prepared(std::unique_ptr<QSqlQuery> &slot, const char *sql);
    // store_history.cpp: the history statements, and the steps that saves and deletes share.
    QSqlQuery &_history_query(int statement);
    // The level's current version and when its text was saved; its text too if `data` is given.
    Result _level_head(qint64 level_id, LevelVersion *head, QByteArray *data);
    // Keeps the level's current text (version `current`) and prunes what the rules let go;
    // the bytes of the pruned texts in *freed.
    Result _keep_version(qint64 level_id, qint64 current, qint64 now_ms, const KeepRules &keep,
                         qint64 *freed);
    // The text of the level's kept version `version`; no_version if it is not kept.
    Result _kept_text(qint64 level_id, qint64 version, QByteArray *data);
    // PostgreSQL: the whole save as one call of the database's own function (store_schema.cpp).
    Result _save_in_one_statement(const QByteArray &user_key, const QString &name,
                                  const QByteArray &data, int max_levels, qint64 now_ms,
                                  const KeepRules &keep, std::optional<qint64> base_version,
                                  qint64 *new_version);
    // Makes room in the trash (see _forget_trash()) and moves the level there.
    Result _move_to_trash(const QByteArray &user_key, qint64 level_id, qint64 now_ms,
                          const KeepRules &keep, qint64 *freed);
    // Forgets the trashed levels that have expired and the oldest ones past the count less
    // `room`, with their versions; their bytes in *freed.
    Result _forget_trash(const QByteArray &user_key, qint64 now_ms, const KeepRules &keep, int room,
                         qint64 *freed);
    // The wall-clock time of the deadline in milliseconds since 1970; nothing without one.
    std::optional<qint64> _wall_deadline_ms() const;
    Result _forget_old_failures(const QString &scope, const ThrottleRules &rules, qint64 now_ms);

    QString _connection;
    DbLocation _location;
    int _busy_timeout_ms;
    Checkpoints _checkpoints;
    qint64 _data_version = -1;
    QSqlDatabase _db;
    bool _open = false;
    QString _error;
    std::array<std::unique_ptr<QSqlQuery>, 32> _statements;
    std::array<std::unique_ptr<QSqlQuery>, 24> _history_statements;
    std::unique_ptr<QSqlQuery> _plain; // for what PostgreSQL cannot prepare
    QSqlError _prepare_error;
    bool _prepare_failed = false;
    std::chrono::steady_clock::time_point _deadline{};
    bool _has_deadline = false;
    int _lock_wait_ms = -1; // the lock wait the connection has now; -1 before it is set
    qint64 _last_sweep_ms = 0;
    std::shared_ptr<CancelTarget> _cancel_target; // PostgreSQL only
};

} // namespace varnisk_cloud
