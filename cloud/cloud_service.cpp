/*
 * Builds request URLs, sends them one at a time and sorts each result into text or a kind of
 * failure. The named operations make a URL with url() and pass through get() or post() into
 * _send(), which hands the exchange to the network module and records status, outcome and reason
 * in the client. Those three are overwritten by later calls, so read them before the next request.
 * The free functions encode what goes out and check or split what comes back.
 */
#include "cloud/cloud_service.h"

#include "cloud/credential_store.h"
#include "cloud/network_module.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QUrl>

namespace cloud_service {

namespace {

// Marks a request as running and shows the busy cursor for its lifetime.
class RequestScope {
public:
    explicit RequestScope(bool &busy) : _busy(busy) {
        _busy = true;
        // Override cursors need a GUI application; under a plain QCoreApplication the request runs
        // without one. The answer is kept so that the destructor undoes exactly what was done
        // here.
        _cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (_cursor)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~RequestScope() {
        if (_cursor)
            QGuiApplication::restoreOverrideCursor();
        _busy = false;
    }
    // A copy would restore the cursor twice and clear the busy flag early.
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;

private:
    bool &_busy;
    bool _cursor = false;
};

// The tab is not among the breaks, so tab-separated records stay whole. Testing single UTF-16
// units is enough, as every break listed fits in one.
bool is_line_break(char16_t c) {
    switch (c) {
    case u'\n':
    case u'\r':
    case 0x0B:
    case 0x0C:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

bool is_blank(QStringView line) {
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The reason of an error reply, when it is one short line of plain text; else empty.
QString reply_reason(const QByteArray &type, const QByteArray &body) {
    const QList<QByteArray> parts = type.split(';');
    if (parts.value(0).trimmed().toLower() != "text/plain")
        return QString();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed().toLower().replace('"', "");
        // A missing charset is accepted, and quotes are gone by now, so charset="UTF-8" passes as
        // well.
        if (param.startsWith("charset=") && param != "charset=utf-8" && param != "charset=us-ascii")
            return QString();
    }
    const std::optional<QString> text = _decode_utf8(body);
    if (!text)
        return QString();
    const QString reason = text->trimmed();
    // The length is counted in code points, so an emoji stored as a surrogate pair counts once.
    if (reason.isEmpty() || reason.toUcs4().size() > MAX_REASON_CHARS)
        return QString();
    for (const QChar c : reason) {
        const QChar::Category category = c.category();
        // Control characters include the line feed, so a reason of several lines is dropped whole,
        // not cut to its first.
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return QString();
    }
    return reason;
}

} // namespace

CloudClient::CloudClient() : _base_url(QStringLiteral(VARNISK_BASE_URL)) {}

QByteArray CloudClient::url(const char *path,
                            std::initializer_list<std::pair<const char *, QString>> params,
                            bool with_user) const {
    QByteArray url = _base_url.toUtf8() + path + "?game=" + GAME.toUtf8();
    if (with_user)
        url += "&user_id=" + _percent_encode(_user_id);
    // With user id U7, asking for version 3 of "a b" gives
    // "?game=varnisk&user_id=U7&level_name=a%20b&version=3" after the path.
    for (const auto &[name, value] : params)
        url += QByteArray("&") + name + '=' + _percent_encode(value);
    return url;
}

std::optional<QString> CloudClient::_send(const QByteArray &url, const QByteArray *body) {
    // Set before the early returns, so a request that is not sent reads as FAILED with status 0.
    _status = 0;
    _outcome = Outcome::FAILED;
    if (_busy || QCoreApplication::instance() == nullptr)
        return std::nullopt;
    _error_reason.clear();
    const QUrl target = QUrl::fromEncoded(url, QUrl::StrictMode);
    const NetworkModule *network = network_module();
    if (!target.isValid() || !network)
        return std::nullopt;
    // Created after the busy check, so that an overlapping call turned away there can't clear the
    // flag of the running one. Every return from here on resets the flag.
    RequestScope scope(_busy);
    const HttpExchange reply = network->exchange(target, body, _limits, _wait_note);
    if (!reply.finished) {
        _outcome = Outcome::UNREACHABLE;
        return std::nullopt;
    }
    if (reply.over_limit)
        return std::nullopt;
    // A cancelled exchange counts as unreachable even if a status had already arrived.
    _status = reply.cancelled ? 0 : reply.status;
    if (reply.failed || reply.status < 200 || reply.status > 299) {
        if (reply.status >= 400 && reply.status <= 599 && !reply.cancelled)
            _error_reason = reply_reason(reply.content_type, reply.body);
        // For example, 409 gives REFUSED, 503 and an unfollowed 302 give FAILED, and no status at
        // all gives UNREACHABLE. A 200 whose transfer failed gives FAILED too.
        _outcome = _status == 0                       ? Outcome::UNREACHABLE
                   : _status >= 400 && _status <= 499 ? Outcome::REFUSED
                                                      : Outcome::FAILED;
        return std::nullopt;
    }
    std::optional<QString> text = _decode_utf8(reply.body);
    _outcome = text ? Outcome::OK : Outcome::FAILED;
    return text;
}

// The client keeps a bare pointer and does not own the store, so the store must stay alive as long
// as the client may use it. A null store, or one that can't be read, leaves the user id empty.
void CloudClient::set_credentials(CredentialStore *store) {
    _credentials = store;
    _user_id = store ? store->read().value_or(QString()) : QString();
}

bool _is_user_id(const QString &text) {
    if (text.isEmpty() || text.size() > MAX_USER_ID_CHARS)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                             (u >= u'a' && u <= u'z') || u == u'_' || u == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<QString> CloudClient::get_user(const QString &code) {
    const std::optional<QString> reply = get(url("/get-user", {{"code", code}}, false));
    if (!reply)
        return std::nullopt;
    const QString id = reply->trimmed();
    if (!_is_user_id(id)) {
        // _send() has already recorded OK for this 2xx reply, so the outcome is changed here.
        _outcome = Outcome::FAILED;
        return std::nullopt;
    }
    _user_id = id;
    if (_credentials)
        _credentials->write(id);
    return id;
}

std::optional<QString> CloudClient::save_level(const QString &level_name,
                                               const QString &level_data) {
    return post(url("/save-level", {{"level_name", level_name}}), level_data.toUtf8());
}

std::optional<QString> CloudClient::get_level(const QString &level_name) {
    return get(url("/get-level", {{"level_name", level_name}}));
}

std::optional<QStringList> CloudClient::get_level_list() {
    const std::optional<QString> reply = get(url("/get-level-list", {}));
    if (!reply)
        return std::nullopt;
    return _split_lines(*reply);
}

std::optional<QString> CloudClient::delete_level(const QString &level_name) {
    return get(url("/delete-level", {{"level_name", level_name}}));
}

QByteArray _percent_encode(const QString &value) {
    static const char HEX[] = "0123456789ABCDEF";
    const QByteArray bytes = value.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // A plain char may be signed; a byte such as 0xC3 would then be negative and index HEX out
        // of range. "é" is the bytes C3 A9 and comes out as "%C3%A9".
        const auto b = static_cast<unsigned char>(ch);
        const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                          (b >= '0' && b <= '9') || b == '_' || b == '.' || b == '-' || b == '~' ||
                          b == '/';
        if (kept) {
            out += ch;
        } else {
            out += '%';
            out += HEX[b >> 4];
            out += HEX[b & 0x0F];
        }
    }
    return out;
}

QStringList _split_lines(const QString &text) {
    QStringList lines;
    const QStringView view(text);
    qsizetype start = 0;
    const qsizetype n = view.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && !is_line_break(view[end].unicode()))
            ++end;
        // A carriage return and line feed pair leaves an empty line between them, which is
        // dropped with the other blank lines.
        const QStringView line = view.mid(start, end - start);
        if (!is_blank(line))
            lines.append(line.toString());
        // Steps over the one break character. "a\r\n\nb" gives "a" and "b", and a final break adds
        // no line.
        start = end + 1;
    }
    return lines;
}

std::optional<QString> _decode_utf8(const QByteArray &bytes) {
    // Stateless, so that a sequence cut off at the end counts as an error; a leading byte order
    // mark is kept, as the text was received.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The null body is what tells a GET from a POST, whose body may be empty but is still passed.
std::optional<QString> CloudClient::get(const QByteArray &url) { return _send(url, nullptr); }

std::optional<QString> CloudClient::post(const QByteArray &url, const QByteArray &body) {
    return _send(url, &body);
}

} // namespace cloud_service
