// The service's data in SQLite, through Qt's SQL module: accounts, pending link codes and
// levels. One Store is one connection and belongs to the thread that made it; every thread
// that touches the database opens its own. The database runs in WAL mode with a busy timeout,
// and every change is one transaction, so concurrent writers queue instead of tearing each
// other's writes, readers never wait for writers, and a process killed mid-write leaves the
// last committed state.
#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <chrono>

namespace varnisk_cloud {

class Store {
public:
    enum class Result {
        ok,
        no_code,   // unknown, used or expired link code
        no_user,   // no account with this key
        no_level,  // the account has no such level
        ambiguous, // several levels share the base name asked for
        full,      // the account holds the most levels allowed
        duplicate, // the new code is already taken; make another
        busy,      // the database stayed locked past the busy timeout
        failed,    // any other database failure
    };

    // Makes the folder (owner-only) and an empty database file (owner read/write only) if they
    // are missing. False and a reason in *error if that fails.
    static bool prepare_path(const QString &path, QString *error);

    // Opens a connection and creates the tables on first use.
    explicit Store(const QString &path, int busy_timeout_ms = 5000);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    bool is_open() const { return _open; }
    QString error() const { return _error; }

    // Operations from now on give up with busy rather than wait for the database (or for another
    // writer of this process) past `deadline`. Without a deadline they wait at most the busy
    // timeout.
    void set_deadline(std::chrono::steady_clock::time_point deadline) { _deadline = deadline; }

    // ok if the database answers a query on the schema.
    Result ping();

    // Adds an account and a link code that turns into its user id until `expires_at_ms`.
    // Also forgets expired codes and the never-linked accounts behind them.
    Result create_account(const QString &user_id, const QString &code, qint64 expires_at_ms,
                          qint64 now_ms);

    // Uses up a link code: the code is gone afterwards, whatever the outcome. ok and the user id
    // if it was known and not expired at `now_ms`, else no_code.
    Result redeem_code(const QString &code, qint64 now_ms, QString *user_id);

    // Stores the level under the name, replacing the text of an existing level of that name
    // but keeping its place in the list.
    Result save_level(const QByteArray &user_key, const QString &name, const QByteArray &data,
                      int max_levels, qint64 now_ms);

    // Finds a level by its exact name or, failing that, by the part after its last "/".
    Result get_level(const QByteArray &user_key, const QString &name, QByteArray *data);
    Result delete_level(const QByteArray &user_key, const QString &name);

    // The account's level names in the order they were first saved.
    Result list_levels(const QByteArray &user_key, QStringList *names);

private:
    class Transaction;
    Result _run(const QString &sql);
    bool _create_schema();
    Result _fail(const class QSqlQuery &query);
    Result _user_exists(const QByteArray &user_key);
    // The id of the user's level of that name (or of the one level whose last part it is);
    // an unknown user or level gives its own result.
    Result _resolve(const QByteArray &user_key, const QString &name, qint64 *level_id);
    Result _purge_expired(qint64 now_ms);
    // Shortens the busy timeout to the time left before the deadline; busy if none is left.
    Result _fit_busy_timeout();

    QString _connection;
    QSqlDatabase _db;
    bool _open = false;
    QString _error;
    int _busy_timeout_ms = 5000;  // as opened
    int _busy_timeout_set = 5000; // as last set on the connection
    std::chrono::steady_clock::time_point _deadline = std::chrono::steady_clock::time_point::max();
};

} // namespace varnisk_cloud
