// The editor's client of the game's cloud service: link code to user id, and saving, fetching,
// listing and deleting the linked user's levels by name.
//
// Contract of the request operations:
// - Every request is synchronous and runs on the GUI thread. While it runs, a nested event loop
//   keeps timers, painting and the network going but holds back user input, and a busy cursor is
//   shown. Requests never overlap: a request started while another is running (for example from
//   a timer firing inside that loop) fails at once without touching the network.
// - Each request uses its own connection (no cookies, caches or proxies) and follows no
//   redirects. Every wait on the network (connecting, sending, each wait for reply data) is
//   limited to NETWORK_TIMEOUT_MS; the exchange as a whole has no limit.
// - A request succeeds only when the final status is 2xx and the body is valid UTF-8; its result
//   is then the body as text, which may be empty.
// - std::nullopt means the request failed: the host could not be reached, the connection was
//   refused, reset or timed out, the reply was no valid HTTP, the final status was not 2xx
//   (redirects included), the body was not valid UTF-8, or another request was running.
//   An engaged but empty result is a successful empty reply.
// - get_user() is the exception: it also answers std::nullopt when the reply, trimmed of white
//   space, is empty, because an empty user id is no link. In both cases the user id held in
//   memory and in the settings store stays as it was.
// - Nothing is logged: the user id is the only credential of the account.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace cloud_service {

// The game id sent with every request.
inline const QString GAME = QStringLiteral("varnisk");
// The limit of each single wait on the network, in milliseconds.
constexpr int NETWORK_TIMEOUT_MS = 10000;

// Takes the stored user id from the settings store. Called once at start, after the settings
// store is opened.
void init();
// The current user id; empty while the editor is not linked.
QString user_id();

// The cloud base address: scheme, host and port, no trailing slash. Starts as the address the
// program was built with; tests and the service's end-to-end check point it elsewhere.
QString base_url();
void set_base_url(const QString &url);

// Turns a link code into a user id. On success (a non-empty trimmed reply) the trimmed reply
// becomes the user id, in memory and in the settings store, and is returned.
std::optional<QString> get_user(const QString &code);
// Stores the level text under the name for the current user; gives the service's reply.
std::optional<QString> save_level(const QString &level_name, const QString &level_data);
// Fetches the level text saved under the name; gives it as received.
std::optional<QString> get_level(const QString &level_name);
// Lists the current user's level names: the reply's lines that hold more than white space, in
// the order received and untrimmed.
std::optional<QStringList> get_level_list();
// Deletes the level saved under the name; gives the service's reply.
std::optional<QString> delete_level(const QString &level_name);

// True while a request is running.
bool request_running();

// Building blocks, open to the tests.
// Percent-encodes the UTF-8 bytes of the text, keeping ASCII letters, digits and "_.-~/".
QByteArray _percent_encode(const QString &value);
// Splits a reply into its lines that hold more than white space, at every line boundary of
// Unicode text, keeping each line untrimmed.
QStringList _split_lines(const QString &text);
// Decodes strict UTF-8; std::nullopt for any invalid sequence.
std::optional<QString> _decode_utf8(const QByteArray &bytes);
// The two carriers: the reply body of a 2xx status as text, or std::nullopt.
std::optional<QString> _get(const QByteArray &url);
std::optional<QString> _post(const QByteArray &url, const QByteArray &body);

} // namespace cloud_service
