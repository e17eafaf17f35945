// The editor's client of the game's cloud service: link code to user id, and saving, fetching,
// listing and deleting the linked user's levels by name.
//
// Contract of the request operations:
// - Every request is synchronous and runs on the GUI thread. While it runs, a nested event loop
//   keeps timers, painting and the network going but holds back user input (the wait note
//   below excepted), and a busy cursor is shown. Requests never overlap: a request started while
//   another is running (for example from a timer firing inside that loop) fails at once without
//   touching the network.
// - Each request uses its own connection (no cookies, caches, proxies or compression) and
//   follows no redirects. Every wait on the network (connecting, sending, each wait for reply
//   data) is limited to Limits::inactivity_ms, the exchange as a whole to Limits::overall_ms,
//   and the reply body to Limits::max_reply_bytes: a request that passes any of them fails,
//   and reading stops at once.
// - Once a request has waited Limits::note_after_ms, the wait note (see set_wait_note) is
//   shown; cancelling it fails the request as a time-out does.
// - A request succeeds only when the final status is 2xx and the body is valid UTF-8; its result
//   is then the body as text, which may be empty.
// - std::nullopt means the request failed: the host could not be reached, the connection was
//   refused, reset or timed out, the request was cancelled, the reply was no valid HTTP or too
//   large, the final status was not 2xx (redirects included), the body was not valid UTF-8, or
//   another request was running. An engaged but empty result is a successful empty reply.
//   After a failure, outcome() tells a service that could not be reached from one that said no,
//   and error_reason() may hold the reason the service gave.
// - get_user() is the exception: it also answers std::nullopt when the reply, trimmed of white
//   space, does not look like a user id (1 to 128 of the characters 0-9, A-Z, a-z, "_" and
//   "-"), because anything else is no link. In both cases the user id held in
//   memory and in the credential store stays as it was.
// - Nothing is logged: the user id is the only credential of the account.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cloud_service {

// The game id sent with every request.
inline const QString GAME = QStringLiteral("varnisk");
// The limit of each single wait on the network, in milliseconds.
constexpr int NETWORK_TIMEOUT_MS = 10000;
// The limit of a whole request, however steadily the reply arrives, in milliseconds.
constexpr int REQUEST_DEADLINE_MS = 30000;
// The largest reply body taken, in bytes. The service's own replies stay far below it.
constexpr qint64 MAX_REPLY_BYTES = 1024 * 1024;
// How long a request waits before the wait note is shown, in milliseconds.
constexpr int WAIT_NOTE_AFTER_MS = 2000;
// The longest user id taken from the service, in characters.
constexpr int MAX_USER_ID_CHARS = 128;
// The longest reason taken from an error reply, in characters.
constexpr int MAX_REASON_CHARS = 200;

struct Limits {
    int inactivity_ms = NETWORK_TIMEOUT_MS;
    int overall_ms = REQUEST_DEADLINE_MS;
    qint64 max_reply_bytes = MAX_REPLY_BYTES;
    int note_after_ms = WAIT_NOTE_AFTER_MS;
};

// Shows that a request is still waiting and lets the user give up on it: gets the operation
// that cancels the request and gives the operation that takes the note away again. Called at
// most once per request, on the GUI thread; while the note is shown, user input reaches the
// application again, so the note must be modal. Unset, requests wait without a note.
using WaitNote = std::function<std::function<void()>(std::function<void()> cancel)>;

// Where the user id is kept between runs; see credential_store.h. Unset, the client keeps it
// in memory only.
class CredentialStore;

// One client of the service: its address, the linked user id, the limits of its requests, its
// wait note and what became of its last request. The window owns one and hands it to the
// dialogs and commands that talk to the service; each test makes its own.
class CloudClient {
public:
    CloudClient();

    // The cloud base address: scheme, host and port, no trailing slash. Starts as the address
    // the program was built with.
    QString base_url() const { return _base_url; }
    void set_base_url(const QString &url) { _base_url = url; }

    // The limits of the following requests; the program keeps the defaults, tests shorten them.
    Limits limits() const { return _limits; }
    void set_limits(const Limits &limits) { _limits = limits; }

    void set_wait_note(WaitNote note) { _wait_note = std::move(note); }

    // Where the user id is kept. Taking a store reads the id from it.
    void set_credentials(CredentialStore *store);
    // The current user id; empty while the editor is not linked.
    QString user_id() const { return _user_id; }

    // Turns a link code into a user id. On success (a trimmed reply that looks like a user id)
    // the trimmed reply becomes the user id, in memory and in the credential store, and is
    // returned.
    std::optional<QString> get_user(const QString &code);
    // Stores the level text under the name for the current user; gives the service's reply.
    std::optional<QString> save_level(const QString &level_name, const QString &level_data);
    // Fetches the level text saved under the name; gives it as received.
    std::optional<QString> get_level(const QString &level_name);
    // Lists the current user's level names: the reply's lines that hold more than white space,
    // in the order received and untrimmed.
    std::optional<QStringList> get_level_list();
    // Deletes the level saved under the name; gives the service's reply.
    std::optional<QString> delete_level(const QString &level_name);

    // True while a request is running.
    bool request_running() const { return _busy; }

    // How the last request ended.
    enum class Outcome {
        NONE,        // no request yet
        OK,          // a 2xx reply with a valid body
        UNREACHABLE, // no reply: not reached, refused, reset, timed out or cancelled
        REFUSED,     // a 4xx reply: the service understood and said no
        FAILED,      // a 5xx reply, a reply that was no valid HTTP, too large or not UTF-8,
                     // or another request was running
    };
    Outcome outcome() const { return _outcome; }
    // The final HTTP status of the last request; 0 if none arrived.
    int status() const { return _status; }
    // The reason the service gave for the last request's failure: the body of its error status,
    // trimmed, when it was plain text of one line of at most MAX_REASON_CHARS characters. Empty
    // after a success, after any other failure and when the body was anything else.
    QString error_reason() const { return _error_reason; }
    // `text`, then that reason on a line of its own if there is one.
    QString with_reason(const QString &text) const {
        return _error_reason.isEmpty() ? text : text + QLatin1Char('\n') + _error_reason;
    }

    // The URL of a request: base address, path, then the parameters in the given order. The game
    // id goes first and unencoded; the others are percent-encoded. Every request but get_user
    // carries the user id first.
    QByteArray url(const char *path, std::initializer_list<std::pair<const char *, QString>> params,
                   bool with_user = true) const;
    // The carriers of every request: the reply body of a 2xx status as text, or std::nullopt.
    std::optional<QString> get(const QByteArray &url);
    std::optional<QString> post(const QByteArray &url, const QByteArray &body);

private:
    std::optional<QString> _send(const QByteArray &url, const QByteArray *body);

    QString _base_url;
    QString _user_id;
    CredentialStore *_credentials = nullptr;
    Limits _limits;
    WaitNote _wait_note;
    bool _busy = false;
    Outcome _outcome = Outcome::NONE;
    int _status = 0;
    QString _error_reason;
};

// Building blocks, open to the tests.
// Percent-encodes the UTF-8 bytes of the text, keeping ASCII letters, digits and "_.-~/".
QByteArray _percent_encode(const QString &value);
// Splits a reply into its lines that hold more than white space, at every line boundary of
// Unicode text, keeping each line untrimmed.
QStringList _split_lines(const QString &text);
// Decodes strict UTF-8; std::nullopt for any invalid sequence.
std::optional<QString> _decode_utf8(const QByteArray &bytes);
// Whether the text looks like a user id.
bool _is_user_id(const QString &text);

} // namespace cloud_service
