// The store's versions and trash: the texts that saves replaced, and deleted levels until they
// expire. Part of Store (see store.h); the plain level operations live in store.cpp.

#include "store.h"

#include "level_names.h"
#include "store_steps.h"

#include <QSqlQuery>
#include <QVariant>

#include <iterator>

namespace varnisk_cloud {

namespace {

enum HistoryStatement : int {
    KEEP_VERSION,
    PRUNED_BYTES,
    PRUNE_VERSIONS,
    LEVEL_HEAD,
    KEPT_VERSIONS,
    VERSION_DATA,
    TO_TRASH,
    OLDEST_KEPT_TRASH,
    FORGOTTEN_TRASH_BYTES,
    FORGOTTEN_VERSION_BYTES,
    FORGET_TRASH_VERSIONS,
    FORGET_TRASH,
    TRASH_LIST,
    TRASHED_LEVEL,
    UNTRASH_LEVEL,
    DROP_TRASHED,
    SAVE_FUNCTION,
    HISTORY_STATEMENT_COUNT
};

// Indexed by HistoryStatement; the same for both engines. A parameter whose type PostgreSQL
// cannot see from where it stands is cast.
const char *const HISTORY_STATEMENTS[] = {
    "INSERT INTO level_versions (level_id, version, data, saved_at, replaced_at)"
    " SELECT id, version, data, updated_at, CAST(? AS BIGINT) FROM levels WHERE id = ?",
    // The versions that the rules let go of: those past the count cap whatever their age, and
    // of the oldest few past the count those that have aged out. Only the oldest few are looked
    // at, so that a save costs the same however long the level's history within the age limit
    // has grown; each save adds one version, so this keeps up, and a backlog left by narrower
    // keep rules goes a few per save. Their bytes are added up before they go (SQLite's
    // RETURNING costs far more than a second look at these few rows).
    "SELECT COUNT(*), COALESCE(SUM(length(data)), 0) FROM level_versions"
    " WHERE level_id = ? AND version IN"
    " (SELECT version FROM level_versions WHERE level_id = ? AND version <= ?"
    " UNION ALL SELECT version FROM (SELECT version, replaced_at FROM level_versions"
    " WHERE level_id = ? AND version > ? AND version <= ? ORDER BY version LIMIT 8) AS oldest"
    " WHERE replaced_at < ?)",
    "DELETE FROM level_versions"
    " WHERE level_id = ? AND version IN"
    " (SELECT version FROM level_versions WHERE level_id = ? AND version <= ?"
    " UNION ALL SELECT version FROM (SELECT version, replaced_at FROM level_versions"
    " WHERE level_id = ? AND version > ? AND version <= ? ORDER BY version LIMIT 8) AS oldest"
    " WHERE replaced_at < ?)",
    "SELECT version, updated_at, data FROM levels WHERE id = ?",
    "SELECT version, saved_at FROM level_versions WHERE level_id = ? ORDER BY version DESC",
    "SELECT data FROM level_versions WHERE level_id = ? AND version = ?",
    "INSERT INTO trash (user_key, level_id, name, data, version, updated_at, deleted_at)"
    " SELECT user_key, id, name, data, version, updated_at, CAST(? AS BIGINT)"
    " FROM levels WHERE id = ?",
    // The newest of the account's trashed levels past those that stay.
    "SELECT id FROM trash WHERE user_key = ? ORDER BY id DESC LIMIT 1 OFFSET ?",
    // The trashed levels to forget: expired, or at that one or older; with their versions.
    "SELECT COUNT(*), COALESCE(SUM(length(data)), 0) FROM trash"
    " WHERE user_key = ? AND (deleted_at <= ? OR id <= ?)",
    "SELECT COUNT(*), COALESCE(SUM(length(data)), 0) FROM level_versions WHERE level_id IN"
    " (SELECT level_id FROM trash WHERE user_key = ? AND (deleted_at <= ? OR id <= ?))",
    "DELETE FROM level_versions WHERE level_id IN"
    " (SELECT level_id FROM trash WHERE user_key = ? AND (deleted_at <= ? OR id <= ?))",
    "DELETE FROM trash WHERE user_key = ? AND (deleted_at <= ? OR id <= ?)",
    "SELECT id, name, deleted_at FROM trash WHERE user_key = ? AND deleted_at > ?"
    " ORDER BY deleted_at DESC, id DESC",
    "SELECT level_id, name, data, version, updated_at FROM trash"
    " WHERE id = ? AND user_key = ? AND deleted_at > ?",
    "INSERT INTO levels (id, user_key, name, base_name, data, updated_at, version)"
    " VALUES (?, ?, ?, ?, ?, ?, ?)",
    "DELETE FROM trash WHERE id = ?",
    "SELECT result, new_version FROM varnisk_save_level(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
};
static_assert(std::size(HISTORY_STATEMENTS) == HISTORY_STATEMENT_COUNT);
static_assert(HISTORY_STATEMENT_COUNT <= 24, "see Store::_history_statements");

// The outcomes as the database's save function numbers them.
static_assert(int(Store::Result::OK) == 0 && int(Store::Result::NO_USER) == 2 &&
              int(Store::Result::NAME_TAKEN) == 5 && int(Store::Result::FULL) == 6 &&
              int(Store::Result::STALE) == 11 && int(Store::Result::OVER_QUOTA) == 13);

// The newest version that the count cap lets go of, once version `current` is kept: a multiple
// of CAP_STEP (0: none), but never one of the newest `at_least` (or `current` itself). The same
// rule as in the database's save function (store_schema.cpp).
constexpr qint64 CAP_STEP = 8;
qint64 capped_versions_cut(qint64 current, qint64 cap, qint64 at_least) {
    const qint64 step = (qMax<qint64>(0, current - cap) + CAP_STEP - 1) / CAP_STEP * CAP_STEP;
    return qMin(step, current - qMax<qint64>(1, at_least));
}

} // namespace

// The number picks both the SQL text and its slot in _history_statements. The index is not
// checked, so callers pass a HistoryStatement value below the count.
QSqlQuery &Store::_history_query(int statement) {
    return _prepared(_history_statements[std::size_t(statement)], HISTORY_STATEMENTS[statement]);
}

Store::Result Store::_level_head(qint64 level_id, LevelVersion *head, QByteArray *data) {
    QSqlQuery &query = _history_query(LEVEL_HEAD);
    Done done(query);
    if (!run(query, {level_id}))
        return _fail(query);
    if (!query.next())
        return Result::NO_LEVEL; // deleted meanwhile
    *head = {query.value(0).toLongLong(), query.value(1).toLongLong()};
    if (data)
        *data = query.value(2).toByteArray();
    return Result::OK;
}

// Keeps the level's current text as a version and forgets the versions that neither limit
// holds any more, and those past the count cap whatever their age.
Store::Result Store::_keep_version(qint64 level_id, qint64 current, qint64 now_ms,
                                   const KeepRules &keep, qint64 *freed) {
    QSqlQuery &copy = _history_query(KEEP_VERSION);
    if (!run(copy, {now_ms, level_id}))
        return _fail(copy);
    // The kept versions are numbered up to the current one; the newest `versions` stay, and
    // never more than the cap. Those past the cap go eight at a time, so that most saves of a
    // level at its cap delete nothing: it keeps from cap - 7 to cap versions, and always the
    // newest `versions`.
    const qint64 cap = qMax(1, qMax(keep.max_versions, keep.versions));
    const qint64 cut = capped_versions_cut(current, cap, keep.versions);
    const std::initializer_list<QVariant> which = {
        level_id, level_id, cut, level_id, cut, current - keep.versions, now_ms - keep.versions_ms};
    qint64 count = 0;
    if (!run_summing(_history_query(PRUNED_BYTES), which, &count, freed))
        return _fail(_history_query(PRUNED_BYTES));
    if (count == 0)
        return Result::OK;
    QSqlQuery &prune = _history_query(PRUNE_VERSIONS);
    if (!run(prune, which))
        return _fail(prune);
    return Result::OK;
}

Store::Result Store::_kept_text(qint64 level_id, qint64 version, QByteArray *data) {
    QSqlQuery &kept = _history_query(VERSION_DATA);
    Done done(kept);
    if (!run(kept, {level_id, version}))
        return _fail(kept);
    if (!kept.next())
        return Result::NO_VERSION;
    *data = kept.value(0).toByteArray();
    return Result::OK;
}

Store::Result Store::_move_to_trash(const QByteArray &user_key, qint64 level_id, qint64 now_ms,
                                    const KeepRules &keep, qint64 *freed) {
    if (const Result r = _forget_trash(user_key, now_ms, keep, 1, freed); r != Result::OK)
        return r;
    QSqlQuery &move = _history_query(TO_TRASH);
    return run(move, {now_ms, level_id}) ? Result::OK : _fail(move);
}

Store::Result Store::_forget_trash(const QByteArray &user_key, qint64 now_ms, const KeepRules &keep,
                                   int room, qint64 *freed) {
    // Trash ids grow with each deletion: the oldest go first. 0 is no id.
    qint64 oldest_kept = 0;
    {
        QSqlQuery &past = _history_query(OLDEST_KEPT_TRASH);
        Done done(past);
        if (!run(past, {user_key, qMax(0, keep.max_trash - room)}))
            return _fail(past);
        if (past.next())
            oldest_kept = past.value(0).toLongLong();
    }
    const std::initializer_list<QVariant> which = {user_key, now_ms - keep.trash_ms, oldest_kept};
    qint64 count = 0;
    if (!run_summing(_history_query(FORGOTTEN_TRASH_BYTES), which, &count, freed))
        return _fail(_history_query(FORGOTTEN_TRASH_BYTES));
    if (count == 0)
        return Result::OK;
    if (!run_summing(_history_query(FORGOTTEN_VERSION_BYTES), which, &count, freed))
        return _fail(_history_query(FORGOTTEN_VERSION_BYTES));
    for (const int statement : {FORGET_TRASH_VERSIONS, FORGET_TRASH}) {
        QSqlQuery &forget = _history_query(statement);
        if (!run(forget, which))
            return _fail(forget);
    }
    return Result::OK;
}

Store::Result Store::list_versions(const QByteArray &user_key, const QString &name,
                                   QList<LevelVersion> *versions) {
    return _outside_transaction([&] {
        versions->clear();
        qint64 id = 0;
        if (const Result r = _resolve(user_key, name, &id, nullptr); r != Result::OK)
            return r;
        LevelVersion head;
        if (const Result r = _level_head(id, &head, nullptr); r != Result::OK)
            return r;
        versions->append(head);
        QSqlQuery &kept = _history_query(KEPT_VERSIONS);
        Done done(kept);
        if (!run(kept, {id}))
            return _fail(kept);
        while (kept.next())
            versions->append({kept.value(0).toLongLong(), kept.value(1).toLongLong()});
        return Result::OK;
    });
}

Store::Result Store::get_version(const QByteArray &user_key, const QString &name, qint64 version,
                                 QByteArray *data) {
    return _outside_transaction([&] {
        qint64 id = 0;
        if (const Result r = _resolve(user_key, name, &id, nullptr); r != Result::OK)
            return r;
        LevelVersion head;
        QByteArray current;
        if (const Result r = _level_head(id, &head, &current); r != Result::OK)
            return r;
        if (head.version == version) {
            *data = current;
            return Result::OK;
        }
        return _kept_text(id, version, data);
    });
}

Store::Result Store::restore_version(const QByteArray &user_key, const QString &name,
                                     qint64 version, qint64 now_ms, const KeepRules &keep,
                                     qint64 *new_version) {
    return _write([&] {
        int count = 0;
        qint64 bytes = 0;
        if (const Result r = _lock_user(user_key, &count, &bytes); r != Result::OK)
            return r;
        qint64 id = 0;
        if (const Result r = _resolve(user_key, name, &id, nullptr); r != Result::OK)
            return r;
        LevelVersion head;
        if (const Result r = _level_head(id, &head, nullptr); r != Result::OK)
            return r;
        const qint64 current = head.version;
        if (version == current) {
            *new_version = current;
            return Result::OK;
        }
        // Taken before keeping the current text, whose pruning may forget this very version.
        QByteArray text;
        if (const Result r = _kept_text(id, version, &text); r != Result::OK)
            return r;
        qint64 freed = 0;
        if (const Result r = _keep_version(id, current, now_ms, keep, &freed); r != Result::OK)
            return r;
        const qint64 delta = text.size() - freed;
        if (const Result r = _check_quota(bytes, delta, keep); r != Result::OK)
            return r;
        if (const Result r = _set_level_text(id, text, now_ms); r != Result::OK)
            return r;
        if (const Result r = _add_to_count(user_key, 0, delta); r != Result::OK)
            return r;
        *new_version = current + 1;
        return Result::OK;
    });
}

Store::Result Store::list_trash(const QByteArray &user_key, qint64 now_ms, const KeepRules &keep,
                                QList<TrashedLevel> *levels) {
    return _outside_transaction([&] {
        levels->clear();
        QSqlQuery &list = _history_query(TRASH_LIST);
        {
            Done done(list);
            if (!run(list, {user_key, now_ms - keep.trash_ms}))
                return _fail(list);
            while (list.next())
                levels->append({list.value(0).toLongLong(), list.value(1).toString(),
                                list.value(2).toLongLong()});
        }
        return levels->isEmpty() ? _user_exists(user_key) : Result::OK;
    });
}

Store::Result Store::restore_trashed(const QByteArray &user_key, qint64 trash_id,
                                     const QString &new_name, int max_levels, qint64 now_ms,
                                     const KeepRules &keep, QString *restored_name) {
    return _write([&] {
        int count = 0;
        if (const Result r = _lock_user(user_key, &count); r != Result::OK)
            return r;
        qint64 level_id = 0, version = 0, updated_at = 0;
        QString name;
        QByteArray data;
        {
            QSqlQuery &entry = _history_query(TRASHED_LEVEL);
            Done done(entry);
            if (!run(entry, {trash_id, user_key, now_ms - keep.trash_ms}))
                return _fail(entry);
            if (!entry.next())
                return Result::NO_LEVEL;
            level_id = entry.value(0).toLongLong();
            name = entry.value(1).toString();
            data = entry.value(2).toByteArray();
            version = entry.value(3).toLongLong();
            updated_at = entry.value(4).toLongLong();
        }
        if (!new_name.isEmpty())
            name = new_name;
        SameBase found;
        if (const Result r = _same_base(user_key, name, &found); r != Result::OK)
            return r;
        if (found.exists || found.other)
            return Result::NAME_TAKEN;
        if (count >= max_levels)
            return Result::FULL;
        QSqlQuery &insert = _history_query(UNTRASH_LEVEL);
        if (!run(insert, {level_id, user_key, name, level_base_name(name), stored_text(data),
                          updated_at, version}))
            return _fail(insert);
        QSqlQuery &drop = _history_query(DROP_TRASHED);
        if (!run(drop, {trash_id}))
            return _fail(drop);
        // The text and versions come back from the trash: the bytes stay as they were.
        if (const Result r = _add_to_count(user_key, 1, 0); r != Result::OK)
            return r;
        *restored_name = name;
        return Result::OK;
    });
}

Store::Result Store::_save_in_one_statement(const QByteArray &user_key, const QString &name,
                                            const QByteArray &data, int max_levels, qint64 now_ms,
                                            const KeepRules &keep,
                                            std::optional<qint64> base_version,
                                            qint64 *new_version) {
    return _outside_transaction([&] {
        QSqlQuery &save = _history_query(SAVE_FUNCTION);
        Done done(save);
        const QVariant none(QMetaType::fromType<qint64>());
        const QVariant base = base_version ? QVariant(*base_version) : none;
        // The function checks the deadline itself: the call may reach a server that was held
        // up only after this service has given the request up, and statement_timeout would
        // count only from then.
        const std::optional<qint64> deadline = _wall_deadline_ms();
        if (!run(save, {user_key, name, level_base_name(name), stored_text(data), now_ms,
                        max_levels, base, keep.versions, keep.versions_ms,
                        qMax(1, qMax(keep.max_versions, keep.versions)), keep.quota_bytes,
                        deadline ? QVariant(*deadline) : none}) ||
            !save.next())
            return _fail(save);
        *new_version = save.value(1).toLongLong();
        const Result result = Result(save.value(0).toInt());
        if (result == Result::OVER_QUOTA)
            _error = QStringLiteral("the save would take the account past its quota");
        return result;
    });
}

} // namespace varnisk_cloud
