// The service's endpoints, independent of how requests arrive: a request (method, raw target,
// body, client address) goes in, a status and a plain-text body come out.
//
//   GET  /get-user?game=varnisk&code=C                           -> the user id
//   POST /save-level?game=varnisk&user_id=U&level_name=N  (body)  -> empty
//   GET  /get-level?game=varnisk&user_id=U&level_name=N           -> the level text as saved
//   GET  /get-level-list?game=varnisk&user_id=U                   -> names, one per line
//   GET  /delete-level?game=varnisk&user_id=U&level_name=N        -> empty; the level goes to
//                                                                    the trash
//   GET  /health                                                  -> "ok", without the database
//   GET  /ready                                                   -> "ready" if the database
//   answers
// Versions and trash (common parameters game, user_id):
//   POST /save-level?...&base_version=V  (body)  -> the new version; 409 unless the level's
//        version is V (0: no level of that name)
//   GET  /get-level-versions?...&level_name=N           -> "version TAB saved-at-ms" lines,
//                                                          the current one first
//   GET  /get-level-version?...&level_name=N&version=V  -> that version's text
//   POST /restore-level-version?...&level_name=N&version=V -> the new version
//   GET  /get-trash?...                                 -> "id TAB deleted-at-ms TAB name" lines
//   POST /restore-level?...&trash_id=T[&level_name=N]   -> the name it was restored under
//
// Every fault is a 4xx (or 5xx for a database failure) with a one-line reason.
#pragma once

#include "store.h"
#include "throttle.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace varnisk_cloud {

inline constexpr char GAME[] = "varnisk";
inline constexpr qsizetype MAX_BODY_BYTES = 64 * 1024;

struct Request {
    std::string method;
    std::string target; // as sent: path, "?", query
    std::string body;
    std::string client; // the client's address, for the wrong-code throttle
};

struct Response {
    int status = 200;
    std::string body;
    qint64 retry_after_s = 0; // sent as Retry-After when not 0
    std::string allow;        // sent as Allow when not empty
    QString user;             // a short prefix of the user id, for the log line
    QString reason;           // for the log line of a 5xx: what went wrong inside
};

struct ServiceOptions {
    qint64 code_ttl_ms = 15 * 60 * 1000;
    int max_levels_per_user = 1000;
    KeepRules keep;
    ThrottleRules throttle;
    std::function<qint64()> clock; // milliseconds since the epoch; empty for the system clock
};

class Service {
public:
    explicit Service(ServiceOptions options = {});
    ~Service();

    // Safe to call from many threads at once, each with its own Store.
    Response handle(const Request &request, Store &store);

    // The answer to a request that needs no database (a malformed request, an unknown path,
    // /health), or nothing if it needs one. Cheap enough for the network threads.
    std::optional<Response> answer_without_store(const Request &request) const;

    // True for a request that only reads (it never waits for a write lock); anything else,
    // also anything unknown, counts as writing.
    static bool only_reads(const Request &request);

    qint64 now_ms() const;
    const ServiceOptions &options() const { return _options; }

private:
    struct Route;
    // The endpoint and the parameters of the request, or the answer that refuses it.
    static std::optional<Response> _route(const Request &request, Route *route);
    Response _handle(const Request &request, Store &store);
    Response _get_user(const std::map<QString, QString> &params, const Request &request,
                       Store &store);
    Response _save_level(const std::map<QString, QString> &params, const Request &request,
                         Store &store);
    Response _get_level(const std::map<QString, QString> &params, Store &store);
    Response _get_level_list(const std::map<QString, QString> &params, Store &store);
    Response _delete_level(const std::map<QString, QString> &params, Store &store);
    Response _get_level_versions(const std::map<QString, QString> &params, Store &store);
    Response _get_level_version(const std::map<QString, QString> &params, Store &store);
    Response _restore_level_version(const std::map<QString, QString> &params, Store &store);
    Response _get_trash(const std::map<QString, QString> &params, Store &store);
    Response _restore_level(const std::map<QString, QString> &params, Store &store);

    ServiceOptions _options;
    // Accounts whose stored names were lately all seen in their stored form (see service.cpp).
    class PlainAccounts;
    std::unique_ptr<PlainAccounts> _plain;
};

// Creates an account with a fresh link code valid for `ttl_ms`; returns the code in its normal
// form, or nothing and a reason in *error.
std::optional<QString> issue_link_code(Store &store, qint64 now_ms, qint64 ttl_ms, QString *error);

} // namespace varnisk_cloud
