#include "cloud/cloud_service.h"

#include "prefs/prefs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

#include <memory>

namespace cloud_service {

namespace {

QString _user_id;
QString _base_url = QStringLiteral(VARNISK_BASE_URL);
bool _busy = false;

// Marks a request as running and shows the busy cursor for its lifetime.
class RequestScope {
public:
    RequestScope() {
        _busy = true;
        _cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (_cursor)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~RequestScope() {
        if (_cursor)
            QGuiApplication::restoreOverrideCursor();
        _busy = false;
    }
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;

private:
    bool _cursor = false;
};

bool _is_line_break(char16_t c) {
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

bool _is_blank(QStringView line) {
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The URL of a request: base address, path, then the parameters in the given order. The game
// id goes first and unencoded; the others are percent-encoded.
QByteArray _url(const char *path, std::initializer_list<std::pair<const char *, QString>> params) {
    QByteArray url = base_url().toUtf8() + path + "?game=" + GAME.toUtf8();
    for (const auto &[name, value] : params)
        url += QByteArray("&") + name + '=' + _percent_encode(value);
    return url;
}

std::optional<QString> _send(const QByteArray &url, const QByteArray *body) {
    if (_busy || QCoreApplication::instance() == nullptr)
        return std::nullopt;
    const QUrl target = QUrl::fromEncoded(url, QUrl::StrictMode);
    if (!target.isValid())
        return std::nullopt;
    RequestScope scope;

    // A manager per request: its own connection, no cookie jar, no cache, no proxy.
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy::NoProxy);
    manager->setCookieJar(nullptr);

    QNetworkRequest request(target);
    request.setTransferTimeout(NETWORK_TIMEOUT_MS);
    // The user id travels in the query, so the request must never be passed on to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Connection", "close");

    std::unique_ptr<QNetworkReply> reply;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        reply.reset(manager->post(request, *body));
    } else {
        reply.reset(manager->get(request));
    }

    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!reply->isFinished()) {
        // The loop was left early (the application is quitting): give up on the request.
        reply->abort();
        return std::nullopt;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return std::nullopt;
    return _decode_utf8(reply->readAll());
}

} // namespace

void init() { _user_id = prefs::get_user_id(); }

QString user_id() { return _user_id; }

QString base_url() { return _base_url; }

void set_base_url(const QString &url) { _base_url = url; }

bool request_running() { return _busy; }

std::optional<QString> get_user(const QString &code) {
    const std::optional<QString> reply = _get(_url("/get-user", {{"code", code}}));
    if (!reply)
        return std::nullopt;
    const QString id = reply->trimmed();
    if (id.isEmpty())
        return std::nullopt;
    _user_id = id;
    prefs::set_user_id(id);
    return id;
}

std::optional<QString> save_level(const QString &level_name, const QString &level_data) {
    return _post(_url("/save-level", {{"user_id", _user_id}, {"level_name", level_name}}),
                 level_data.toUtf8());
}

std::optional<QString> get_level(const QString &level_name) {
    return _get(_url("/get-level", {{"user_id", _user_id}, {"level_name", level_name}}));
}

std::optional<QStringList> get_level_list() {
    const std::optional<QString> reply = _get(_url("/get-level-list", {{"user_id", _user_id}}));
    if (!reply)
        return std::nullopt;
    return _split_lines(*reply);
}

std::optional<QString> delete_level(const QString &level_name) {
    return _get(_url("/delete-level", {{"user_id", _user_id}, {"level_name", level_name}}));
}

QByteArray _percent_encode(const QString &value) {
    static const char HEX[] = "0123456789ABCDEF";
    const QByteArray bytes = value.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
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
        while (end < n && !_is_line_break(view[end].unicode()))
            ++end;
        // A carriage return and line feed pair leaves an empty line between them, which is
        // dropped with the other blank lines.
        const QStringView line = view.mid(start, end - start);
        if (!_is_blank(line))
            lines.append(line.toString());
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

std::optional<QString> _get(const QByteArray &url) { return _send(url, nullptr); }

std::optional<QString> _post(const QByteArray &url, const QByteArray &body) {
    return _send(url, &body);
}

} // namespace cloud_service
