/*
 * Answers the requests of the cloud level service by matching them against a fixed table of
 * endpoints and turning the valid ones into store calls with a plain-text reply. handle() routes a
 * request first, then checks the game and, except for /get-user, the user id and any level name,
 * before the handler for the path runs. The store is passed in with each call, so what requests
 * share is the options and the _plain cache, which has its own lock. answer_without_store() and
 * only_reads() use the same table to tell a caller beforehand whether a request is settled already
 * or counts as a pure read.
 */
#include "service.h"

#include "credentials.h"
#include "level_names.h"
#include "query.h"

#include <QDateTime>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace varnisk_cloud {

namespace {

// A message gets a closing newline, so "ok" goes out as "ok\n"; without one the body stays empty.
// Handlers whose body must go out exactly as stored fill a Response themselves instead.
Response reply(int status, const QString &message = {}) {
    Response r;
    r.status = status;
    if (!message.isEmpty())
        r.body = (message + QLatin1Char('\n')).toStdString();
    return r;
}

// The reply for a store result other than ok.
Response store_failure(Store::Result result) {
    // The switch names its results and has no default, so a compiler that checks enum switches can
    // point out a result added later without a reply.
    switch (result) {
    case Store::Result::NO_CODE: return reply(404, QStringLiteral("Unknown or expired link code"));
    case Store::Result::NO_USER: return reply(404, QStringLiteral("Unknown user"));
    case Store::Result::NO_LEVEL: return reply(404, QStringLiteral("No such level"));
    case Store::Result::AMBIGUOUS:
        return reply(409, QStringLiteral("Several levels end in this name; use the full name"));
    case Store::Result::NAME_TAKEN:
        return reply(409, QStringLiteral("Another level is listed under the same name (the part "
                                         "after the last '/'); choose another name"));
    case Store::Result::FULL: return reply(403, QStringLiteral("Too many levels"));
    case Store::Result::LIMITED:
        return reply(429, QStringLiteral("Too many wrong link codes; try again later"));
    // The only result here that carries a wait; the wait for LIMITED depends on the throttle and
    // is filled in by _get_user().
    case Store::Result::BUSY: {
        Response r = reply(503, QStringLiteral("Busy, try again"));
        r.retry_after_s = 1;
        return r;
    }
    case Store::Result::STALE:
        return reply(409, QStringLiteral("The level was changed in the cloud since the version "
                                         "you last saw"));
    case Store::Result::NO_VERSION: return reply(404, QStringLiteral("No such version"));
    case Store::Result::OVER_QUOTA:
        return reply(403, QStringLiteral("Not saved: the account's cloud storage is full"));
    // OK is not meant to arrive here. DUPLICATE has no meaning for a client either, so both end as
    // a plain 500 together with FAILED.
    case Store::Result::OK:
    case Store::Result::DUPLICATE:
    case Store::Result::FAILED: break;
    }
    return reply(500, QStringLiteral("Storage failure"));
}

// The fields are filled by position, so an entry that sets reads_only must also write out
// `optional`, as {} if there are none. An entry that leaves the flag out counts as writing.
struct Endpoint {
    const char *path;
    const char *method;
    std::vector<const char *> params;
    std::vector<const char *> optional = {};
    // Pure reads, which have workers of their own (see only_reads()).
    bool reads_only = false;
};

// Paths are compared whole, so the order of the entries does not matter as long as each path
// appears once. A new entry also needs its own branch in _handle(), where a path without one ends
// up in _restore_level(). /get-user and /delete-level are GETs without the reads_only flag, since
// redeeming a code and deleting a level both change the store.
const Endpoint ENDPOINTS[] = {
    {"/get-user", "GET", {"game", "code"}},
    {"/save-level", "POST", {"game", "user_id", "level_name"}, {"base_version"}},
    {"/get-level", "GET", {"game", "user_id", "level_name"}, {}, true},
    {"/get-level-list", "GET", {"game", "user_id"}, {}, true},
    {"/delete-level", "GET", {"game", "user_id", "level_name"}},
    {"/get-level-versions", "GET", {"game", "user_id", "level_name"}, {}, true},
    {"/get-level-version", "GET", {"game", "user_id", "level_name", "version"}, {}, true},
    {"/restore-level-version", "POST", {"game", "user_id", "level_name", "version"}},
    {"/get-trash", "GET", {"game", "user_id"}, {}, true},
    {"/restore-level", "POST", {"game", "user_id", "trash_id"}, {"level_name"}},
    {"/health", "GET", {}},
    {"/ready", "GET", {}, {}, true},
};

// A version number or trash id as sent: 1 to 18 decimal digits, no sign, no spaces.
std::optional<qint64> whole_number(const QString &text) {
    // Eighteen nines are still below the qint64 maximum of 9223372036854775807, which has 19
    // digits, so the conversion below cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    // Comparing with '0' and '9' admits ASCII digits only, not the decimal digits of other
    // scripts. Leading zeros pass: "007" gives 7, while "+7" and "-7" give nothing.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toLongLong();
}

// Goes through reply(), so the number is followed by a newline.
Response number_reply(qint64 value) { return reply(200, QString::number(value)); }

// Runs `find` (a store call that finds a level by name) with the level that `name` means: the
// name as sent (stored names keep working under their exact bytes), else its NFC form, else the
// one stored name that reads the same as a whole or by its part after the last "/" (a name
// stored before names were composed, or with a blank at an end).
template <typename Find>
Store::Result on_level_named(Store &store, const QByteArray &user_key, const QString &name,
                             Find find) {
    // `find` may run up to three times, so it must be harmless when it answers NO_LEVEL. Any other
    // answer, a failure included, ends the search, as trying another name would hide it.
    Store::Result result = find(name);
    if (result != Store::Result::NO_LEVEL)
        return result;
    // The second call is made only if composing changes the name; otherwise result is still
    // NO_LEVEL from the first try.
    const QString composed = stored_level_name(name);
    if (composed != name && (result = find(composed)) != Store::Result::NO_LEVEL)
        return result;
    // Only a name that missed twice pays for reading the whole list.
    QStringList names;
    if (const Store::Result listed = store.list_levels(user_key, &names);
        listed != Store::Result::OK)
        return listed;
    const QString reading = level_name_reading(name);
    QStringList found;
    // A stored "me/Tower" is found by "Tower" through its last part. The two tests are joined, so
    // a name that meets both is still listed once.
    for (const QString &stored : std::as_const(names))
        if (level_name_reading(stored) == reading ||
            level_name_reading(level_base_name(stored)) == reading)
            found << stored;
    // With both "me/Tower" and "old/Tower" stored, "Tower" could mean either. Picking one would be
    // dangerous, as /delete-level comes through here too.
    if (found.size() > 1)
        return Store::Result::AMBIGUOUS;
    // If the only match is a name already tried above, the store has just said it has no such
    // level, and asking again would gain nothing.
    if (found.isEmpty() || found.constFirst() == name || found.constFirst() == composed)
        return Store::Result::NO_LEVEL;
    return find(found.constFirst());
}

// What a new level's name meets among the user's stored names.
enum class NameClash { NONE, SAME_LEVEL, SAME_LAST_PART };

// Whether `name` (in its stored form) reads the same as one of `stored`, as a whole (the same
// level, then in *same) or by the part after the last "/" (which the editor fetches by).
NameClash name_clash(const QString &name, const QStringList &stored, QString *same) {
    // Both readings of the new name are worked out once, ahead of the loop over the stored names.
    const QString reading = level_name_reading(name);
    const QString base_reading = level_name_reading(level_base_name(name));
    NameClash clash = NameClash::NONE;
    for (const QString &other : stored) {
        // The same level outranks a shared last part, so it returns at once. *same is written only
        // here and keeps its value for the other two outcomes.
        if (other == name || level_name_reading(other) == reading) {
            *same = other;
            return NameClash::SAME_LEVEL;
        }
        // Only noted, not returned, because a later stored name may still turn out to be the same
        // level.
        if (level_name_reading(level_base_name(other)) == base_reading)
            clash = NameClash::SAME_LAST_PART;
    }
    return clash;
}

// The refusal of a save past the account's quota, saying what counts towards it.
Response quota_reply(qint64 quota_bytes) {
    // Four significant digits keep fractions readable: 52428800 bytes show as 50 and 1572864 bytes
    // as 1.5.
    return reply(403, QStringLiteral("Not saved: the account's cloud storage is full (at most %1 "
                                     "MiB for its levels, their earlier versions and the trash)")
                          .arg(QString::number(double(quota_bytes) / (1024 * 1024), 'g', 4)));
}

} // namespace

// A save of a new name looks at the account's stored names, as one stored before names were
// composed could read the same. An account whose names all read as they are stored needs no
// such look: its store's own checks (the name, the part after the last "/") say all. Such
// accounts are remembered for a minute, which bounds what another instance restoring an old name
// from the trash meanwhile can go unseen here; a restore here forgets the account at once.
class Service::PlainAccounts {
public:
    // How long an entry counts after add(). A longer time saves more list reads but widens the
    // window in which a change made by another instance goes unnoticed.
    static constexpr qint64 KEPT_MS = 60'000;
    // Bounds the memory the map can take, whatever the number of accounts that save.
    static constexpr size_t MOST = 100'000;

    // An entry added at 1000 ends at 61000: it still counts at 60999 and no longer at 61000. Ended
    // entries stay in the map until add() sweeps them out or forget() removes them.
    bool contains(const QByteArray &key, qint64 now) {
        std::lock_guard lock(_mutex);
        const auto found = _until.find(key);
        return found != _until.end() && found->second > now;
    }
    void add(const QByteArray &key, qint64 now) {
        std::lock_guard lock(_mutex);
        // The sweep goes through the entire map under the lock, so it is put off until the map is
        // full.
        if (_until.size() >= MOST)
            for (auto it = _until.begin(); it != _until.end();)
                it = it->second <= now ? _until.erase(it) : std::next(it);
        // If the sweep freed no room, the account is simply not remembered. That costs its next
        // save a look at the names and nothing else.
        if (_until.size() < MOST)
            _until[key] = now + KEPT_MS;
    }
    void forget(const QByteArray &key) {
        std::lock_guard lock(_mutex);
        _until.erase(key);
    }

private:
    // Guards _until, since handle() may run on many threads at once and they share this one
    // object.
    std::mutex _mutex;
    std::unordered_map<QByteArray, qint64> _until;
};

// PlainAccounts is incomplete in the header, so the object is created here, after its definition.
Service::Service(ServiceOptions options)
    : _options(std::move(options)), _plain(std::make_unique<PlainAccounts>()) {}

// Defined here because unique_ptr needs the complete PlainAccounts type to delete it; a destructor
// defaulted in the header would not compile.
Service::~Service() = default;

qint64 Service::now_ms() const {
    return _options.clock ? _options.clock() : QDateTime::currentMSecsSinceEpoch();
}

// The result of a successful _route(). The endpoint points into the constant table, so it stays
// valid after the request is gone.
struct Service::Route {
    const Endpoint *endpoint = nullptr;
    std::map<QString, QString> params;
};

// The sense is easy to misread: a value is the refusal, and nothing means the request may go on
// and *route is filled. The checks run in a fixed order, which decides the status when several
// faults meet: bad target 400, unknown path 404, wrong method 405, large body 413, wrong
// parameters 400.
std::optional<Response> Service::_route(const Request &request, Route *route) {
    QString error;
    const std::optional<Target> target =
        parse_target(QByteArray::fromStdString(request.target), &error);
    if (!target)
        return reply(400, error);
    const Endpoint *endpoint = nullptr;
    for (const Endpoint &e : ENDPOINTS)
        endpoint = target->path == e.path ? &e : endpoint;
    if (!endpoint)
        return reply(404, QStringLiteral("Not found"));
    if (request.method != endpoint->method) {
        Response r = reply(405, QStringLiteral("Method not allowed"));
        r.allow = endpoint->method;
        return r;
    }
    // A body of exactly 65536 bytes passes; one more byte is refused.
    if (qsizetype(request.body.size()) > MAX_BODY_BYTES)
        return reply(413, QStringLiteral("Request body larger than 64 KiB"));
    // After this each required parameter is present, which is what lets the handlers read them
    // with at(). Optional ones may be missing and have to be looked up with find().
    auto params = take_params(*target, endpoint->params, endpoint->optional, &error);
    if (!params)
        return reply(400, error);
    route->endpoint = endpoint;
    route->params = std::move(*params);
    return std::nullopt;
}

// Looks only at form: a wrong game, user id or level name gives nothing here and is refused in
// handle(), which routes the request again from the start.
std::optional<Response> Service::answer_without_store(const Request &request) const {
    Route route;
    if (std::optional<Response> refused = _route(request, &route))
        return refused;
    if (route.endpoint->path == std::string_view("/health"))
        return reply(200, QStringLiteral("ok"));
    return std::nullopt;
}

Response Service::handle(const Request &request, Store &store) {
    Response r = _handle(request, store);
    // BUSY counts too, being a 503. The store's error text goes into the reason for the log, not
    // into the body the client sees.
    if (r.status >= 500 && r.reason.isEmpty())
        r.reason = store.error();
    return r;
}

Response Service::_handle(const Request &request, Store &store) {
    Route route;
    if (std::optional<Response> refused = _route(request, &route))
        return *refused;
    const std::map<QString, QString> *params = &route.params;
    const QString path = QString::fromLatin1(route.endpoint->path);
    // This and /ready come before the game check because they take no parameters, and at() throws
    // on a missing one.
    if (path == QLatin1String("/health"))
        return reply(200, QStringLiteral("ok"));
    if (path == QLatin1String("/ready")) {
        const Store::Result result = store.ping();
        return result == Store::Result::OK ? reply(200, QStringLiteral("ready"))
                                           : store_failure(result);
    }
    // The game is compared exactly, including case.
    if (params->at(QStringLiteral("game")) != QLatin1String(GAME))
        return reply(400, QStringLiteral("Unknown game"));
    if (path == QLatin1String("/get-user"))
        return _get_user(*params, request, store);

    // Every other endpoint acts for one user.
    const QString user_id = params->at(QStringLiteral("user_id"));
    if (!is_user_id(user_id))
        return reply(404, QStringLiteral("Unknown user"));
    QString problem;
    // Looked up with find() because some endpoints have no level_name and /restore-level may leave
    // it out; without one, problem stays empty.
    if (const auto name = params->find(QStringLiteral("level_name")); name != params->end())
        problem = level_name_problem(name->second);
    Response r;
    if (!problem.isEmpty())
        r = reply(400, problem);
    else if (path == QLatin1String("/save-level"))
        r = _save_level(*params, request, store);
    else if (path == QLatin1String("/get-level"))
        r = _get_level(*params, store);
    else if (path == QLatin1String("/get-level-list"))
        r = _get_level_list(*params, store);
    else if (path == QLatin1String("/delete-level"))
        r = _delete_level(*params, store);
    else if (path == QLatin1String("/get-level-versions"))
        r = _get_level_versions(*params, store);
    else if (path == QLatin1String("/get-level-version"))
        r = _get_level_version(*params, store);
    else if (path == QLatin1String("/restore-level-version"))
        r = _restore_level_version(*params, store);
    else if (path == QLatin1String("/get-trash"))
        r = _get_trash(*params, store);
    else
        r = _restore_level(*params, store);
    // Set after the branches so that refusals and failures also carry the user for the log.
    // Requests turned away above, before the id passed its check, carry none.
    r.user = user_id_prefix(user_id);
    return r;
}

Response Service::_get_user(const std::map<QString, QString> &params, const Request &request,
                            Store &store) {
    // A malformed code still counts as a wrong one; "-" is never a code.
    const QString code =
        normalize_link_code(params.at(QStringLiteral("code"))).value_or(QStringLiteral("-"));
    QString user_id;
    qint64 wait_ms = 0;
    // The code is redeemed under the scope of the client's address, with the throttle rules and
    // the current time; wait_ms is used only if the answer is LIMITED.
    const Store::Result result = store.redeem_code(code, address_scope(request.client),
                                                   _options.throttle, now_ms(), &user_id, &wait_ms);
    if (result != Store::Result::OK) {
        Response r = store_failure(result);
        // Rounded up to whole seconds, so a client is not told to return too early: 1500 ms gives
        // 2. At least 1, because a value of 0 would not be sent at all.
        if (result == Store::Result::LIMITED)
            r.retry_after_s = qMax<qint64>(1, (wait_ms + 999) / 1000);
        return r;
    }
    Response r;
    r.body = user_id.toStdString();
    r.user = user_id_prefix(user_id);
    return r;
}

Response Service::_save_level(const std::map<QString, QString> &params, const Request &request,
                              Store &store) {
    // Three cases matter here: absent saves without a version check, 0 demands that no level has
    // the name yet, and another number demands that the level is at that version.
    std::optional<qint64> base_version;
    if (const auto base = params.find(QStringLiteral("base_version")); base != params.end()) {
        base_version = whole_number(base->second);
        if (!base_version)
            return reply(400, QStringLiteral("Bad base_version"));
    }
    const QByteArray key = user_key(params.at(QStringLiteral("user_id")));
    const QString sent = params.at(QStringLiteral("level_name"));
    // Read once, so the cache check and the save work with the same moment.
    const qint64 now = now_ms();
    QString name = sent;
    if (_plain->contains(key, now)) {
        // Every stored name passes the rules and reads as it is stored: the name as sent is one
        // of them, or a new one that must pass the rules.
        if (const QString problem = new_level_name_problem(sent); !problem.isEmpty())
            return reply(400, problem);
        name = stored_level_name(sent);
    } else {
        QStringList names;
        if (const Store::Result listed = store.list_levels(key, &names);
            listed != Store::Result::OK)
            return store_failure(listed);
        // True for an empty list as well, so a new account is remembered from its first save. The
        // save that follows does not spoil this, as it uses either a listed name or one that has
        // passed the rules.
        if (std::all_of(names.cbegin(), names.cend(), [](const QString &n) {
                return level_name_reading(n) == n && new_level_name_problem(n).isEmpty();
            }))
            _plain->add(key, now);
        // A level that has the name as sent is replaced, also one stored before the rules
        // below; otherwise the name must pass them, and one that reads as a stored one is that
        // level.
        if (!names.contains(sent)) {
            if (const QString problem = new_level_name_problem(sent); !problem.isEmpty())
                return reply(400, problem);
            name = stored_level_name(sent);
            QString same;
            // For SAME_LEVEL the save goes to the name already stored, so the level is replaced
            // instead of gaining a twin that reads alike. A shared last part is refused, since
            // on_level_named() could no longer tell the two apart by that part.
            switch (name_clash(name, names, &same)) {
            case NameClash::SAME_LEVEL: name = same; break;
            case NameClash::SAME_LAST_PART: return store_failure(Store::Result::NAME_TAKEN);
            case NameClash::NONE: break;
            }
        }
    }
    qint64 version = 0;
    const Store::Result result =
        store.save_level(key, name, QByteArray::fromStdString(request.body),
                         _options.max_levels_per_user, now, _options.keep, base_version, &version);
    // The comparison is false for an absent base_version, so this text appears only if the client
    // sent 0; other stale saves get the general message.
    if (result == Store::Result::STALE && base_version == 0)
        return reply(409, QStringLiteral("A level of this name is in the cloud already"));
    // Taken ahead of store_failure() so that the reply can name the limit.
    if (result == Store::Result::OVER_QUOTA)
        return quota_reply(_options.keep.quota_bytes);
    if (result != Store::Result::OK)
        return store_failure(result);
    // Only a client that sends the new parameter gets the new reply.
    return base_version ? number_reply(version) : reply(200);
}

Response Service::_get_level(const std::map<QString, QString> &params, Store &store) {
    const QByteArray key = user_key(params.at(QStringLiteral("user_id")));
    QByteArray data;
    // The lambda writes into data by reference, so data holds what the last call of the search
    // delivered.
    const Store::Result result =
        on_level_named(store, key, params.at(QStringLiteral("level_name")),
                       [&](const QString &name) { return store.get_level(key, name, &data); });
    if (result != Store::Result::OK)
        return store_failure(result);
    // The saved text goes out unchanged; reply() would add a newline to it.
    Response r;
    r.body = data.toStdString();
    return r;
}

Response Service::_get_level_list(const std::map<QString, QString> &params, Store &store) {
    QStringList names;
    const Store::Result result =
        store.list_levels(user_key(params.at(QStringLiteral("user_id"))), &names);
    if (result != Store::Result::OK)
        return store_failure(result);
    // An account without levels gets a 200 with an empty body.
    Response r;
    for (const QString &name : names)
        r.body += (name + QLatin1Char('\n')).toStdString();
    return r;
}

Response Service::_delete_level(const std::map<QString, QString> &params, Store &store) {
    const QByteArray key = user_key(params.at(QStringLiteral("user_id")));
    // _plain needs no change here: taking a name away cannot make the remaining ones read
    // differently.
    const Store::Result result = on_level_named(
        store, key, params.at(QStringLiteral("level_name")), [&](const QString &name) {
            return store.delete_level(key, name, now_ms(), _options.keep);
        });
    return result == Store::Result::OK ? reply(200) : store_failure(result);
}

// Looks at the method and the bare path without decoding the query, so a read path with bad
// parameters still counts as reading; handle() refuses it later.
bool Service::only_reads(const Request &request) {
    if (request.method != "GET")
        return false;
    const std::string_view target(request.target);
    // Without a "?" find() gives npos, and substr() then takes the whole target.
    const std::string_view path = target.substr(0, target.find('?'));
    for (const Endpoint &endpoint : ENDPOINTS)
        if (path == endpoint.path)
            return endpoint.reads_only;
    return false;
}

Response Service::_get_level_versions(const std::map<QString, QString> &params, Store &store) {
    const QByteArray key = user_key(params.at(QStringLiteral("user_id")));
    QList<LevelVersion> versions;
    const Store::Result result = on_level_named(
        store, key, params.at(QStringLiteral("level_name")),
        [&](const QString &name) { return store.list_versions(key, name, &versions); });
    if (result != Store::Result::OK)
        return store_failure(result);
    Response r;
    // Lines keep the order in which the store listed the versions.
    for (const LevelVersion &v : std::as_const(versions))
        r.body += std::to_string(v.version) + '\t' + std::to_string(v.saved_at_ms) + '\n';
    return r;
}

Response Service::_get_level_version(const std::map<QString, QString> &params, Store &store) {
    // The number is checked before the store is touched, so a bad one costs no search by name.
    const std::optional<qint64> version = whole_number(params.at(QStringLiteral("version")));
    if (!version)
        return reply(400, QStringLiteral("Bad version"));
    const QByteArray key = user_key(params.at(QStringLiteral("user_id")));
    QByteArray data;
    const Store::Result result = on_level_named(
        store, key, params.at(QStringLiteral("level_name")),
        [&](const QString &name) { return store.get_version(key, name, *version, &data); });
    if (result != Store::Result::OK)
        return store_failure(result);
    Response r;
    r.body = data.toStdString();
    return r;
}

Response Service::_restore_level_version(const std::map<QString, QString> &params, Store &store) {
    const std::optional<qint64> version = whole_number(params.at(QStringLiteral("version")));
    if (!version)
        return reply(400, QStringLiteral("Bad version"));
    const QByteArray key = user_key(params.at(QStringLiteral("user_id")));
    qint64 current = 0;
    const Store::Result result = on_level_named(
        store, key, params.at(QStringLiteral("level_name")), [&](const QString &name) {
            return store.restore_version(key, name, *version, now_ms(), _options.keep, &current);
        });
    // Restoring can go past the quota just as a save can, so it gives the same detailed refusal.
    if (result == Store::Result::OVER_QUOTA)
        return quota_reply(_options.keep.quota_bytes);
    return result == Store::Result::OK ? number_reply(current) : store_failure(result);
}

Response Service::_get_trash(const std::map<QString, QString> &params, Store &store) {
    QList<TrashedLevel> levels;
    const Store::Result result = store.list_trash(user_key(params.at(QStringLiteral("user_id"))),
                                                  now_ms(), _options.keep, &levels);
    if (result != Store::Result::OK)
        return store_failure(result);
    Response r;
    // The name comes last on the line, after the two numbers.
    for (const TrashedLevel &level : std::as_const(levels))
        r.body += std::to_string(level.id) + '\t' + std::to_string(level.deleted_at_ms) + '\t' +
                  level.name.toStdString() + '\n';
    return r;
}

Response Service::_restore_level(const std::map<QString, QString> &params, Store &store) {
    const std::optional<qint64> id = whole_number(params.at(QStringLiteral("trash_id")));
    if (!id)
        return reply(400, QStringLiteral("Bad trash_id"));
    const QByteArray key = user_key(params.at(QStringLiteral("user_id")));
    // The level may come back under a name stored before the rules.
    _plain->forget(key);
    // Without a level_name, `name` stays empty and the store reports in `restored` which name it
    // used.
    const auto sent = params.find(QStringLiteral("level_name"));
    QString name;
    if (sent != params.end()) {
        // A new name for the level: the rules of a save, and it must not read as a stored one.
        if (const QString problem = new_level_name_problem(sent->second); !problem.isEmpty())
            return reply(400, problem);
        name = stored_level_name(sent->second);
        QStringList names;
        if (const Store::Result listed = store.list_levels(key, &names);
            listed != Store::Result::OK)
            return store_failure(listed);
        QString same;
        // Stricter than a save: a name that reads as a stored level is refused here instead of
        // replacing that level.
        if (name_clash(name, names, &same) != NameClash::NONE)
            return reply(409, QStringLiteral("A level of that name is in the cloud; restore it "
                                             "under another name"));
    }
    QString restored;
    // The list above and this call are separate steps, so another request can take the name in
    // between; the store's own NAME_TAKEN still has to be handled.
    const Store::Result result = store.restore_trashed(key, *id, name, _options.max_levels_per_user,
                                                       now_ms(), _options.keep, &restored);
    if (result == Store::Result::NAME_TAKEN)
        return reply(409, QStringLiteral("A level of that name is in the cloud; restore it under "
                                         "another name"));
    // The reply gives the name the level now has, followed by a newline.
    return result == Store::Result::OK ? reply(200, restored) : store_failure(result);
}

// Each try draws both a new user id and a new code. The expiry is an absolute time: with a ttl_ms
// of 900000 the code ends 15 minutes after now_ms.
std::optional<QString> issue_link_code(Store &store, qint64 now_ms, qint64 ttl_ms, QString *error) {
    // A new code can collide with a pending one only by chance; a few draws settle it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString code = new_link_code();
        const Store::Result result =
            store.create_account(new_user_id(), code, now_ms + ttl_ms, now_ms);
        if (result == Store::Result::OK)
            return code;
        // Only a duplicate is worth another draw; any other failure ends the loop at once with the
        // store's own error.
        if (result != Store::Result::DUPLICATE) {
            *error = store.error();
            return std::nullopt;
        }
    }
    *error = QStringLiteral("could not find an unused link code");
    return std::nullopt;
}

} // namespace varnisk_cloud
