#include "cloud/cloud_service.h"

#include "cloud/credential_store.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace cloud_service {

namespace {

// Marks a request as running and shows the busy cursor for its lifetime.
class RequestScope {
public:
    explicit RequestScope(bool &busy) : _busy(busy) {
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
    bool &_busy;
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

// The reason of an error reply, when it is one short line of plain text; else empty.
QString _reason(const QNetworkReply &reply, const QByteArray &body) {
    const QByteArray type = reply.header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QList<QByteArray> parts = type.split(';');
    if (parts.value(0).trimmed().toLower() != "text/plain")
        return QString();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed().toLower().replace('"', "");
        if (param.startsWith("charset=") && param != "charset=utf-8" && param != "charset=us-ascii")
            return QString();
    }
    const std::optional<QString> text = _decode_utf8(body);
    if (!text)
        return QString();
    const QString reason = text->trimmed();
    if (reason.isEmpty() || reason.toUcs4().size() > MAX_REASON_CHARS)
        return QString();
    for (const QChar c : reason) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return QString();
    }
    return reason;
}

// A request for the target that is sent only to its host, over a connection of its own, and
// that gives up after inactivity_ms without progress.
QNetworkRequest _request(const QUrl &target, int inactivity_ms) {
    QNetworkRequest request(target);
    request.setTransferTimeout(inactivity_ms);
    // The user id travels in the query, so the request must never be passed on to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Connection", "close");
    // Asked for explicitly, the identity coding also keeps Qt from unpacking a compressed body,
    // so that the size limit counts the bytes as they arrive.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

} // namespace

CloudClient::CloudClient() : _base_url(QStringLiteral(VARNISK_BASE_URL)) {}

QByteArray CloudClient::url(const char *path,
                            std::initializer_list<std::pair<const char *, QString>> params,
                            bool with_user) const {
    QByteArray url = _base_url.toUtf8() + path + "?game=" + GAME.toUtf8();
    if (with_user)
        url += "&user_id=" + _percent_encode(_user_id);
    for (const auto &[name, value] : params)
        url += QByteArray("&") + name + '=' + _percent_encode(value);
    return url;
}

std::optional<QString> CloudClient::_send(const QByteArray &url, const QByteArray *body) {
    _status = 0;
    _outcome = Outcome::failed;
    if (_busy || QCoreApplication::instance() == nullptr)
        return std::nullopt;
    _error_reason.clear();
    const QUrl target = QUrl::fromEncoded(url, QUrl::StrictMode);
    if (!target.isValid())
        return std::nullopt;
    RequestScope scope(_busy);
    const Limits limits = _limits;

    // A manager per request: its own connection, no cookie jar, no cache, no proxy.
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy::NoProxy);
    manager->setCookieJar(nullptr);
    QNetworkRequest request = _request(target, limits.inactivity_ms);

    std::unique_ptr<QNetworkReply> reply;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        reply.reset(manager->post(request, *body));
    } else {
        reply.reset(manager->get(request));
    }
    // Qt holds back no more than this much unread reply, so a flood waits in the socket.
    reply->setReadBufferSize(64 * 1024);

    QByteArray received;
    bool over_limit = false;
    const auto take = [&] {
        const qint64 room = limits.max_reply_bytes - received.size();
        if (reply->bytesAvailable() > room) {
            over_limit = true;
            reply->abort();
            return;
        }
        received += reply->readAll();
    };
    const auto check_length = [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.max_reply_bytes) {
            over_limit = true;
            reply->abort();
        }
    };

    QEventLoop loop;
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
    bool run_again = false;
    std::function<void()> take_note_away;
    // Cancelling counts only while the request waits.
    const auto waiting = std::make_shared<bool>(true);
    QTimer deadline, note_timer;
    deadline.setSingleShot(true);
    // A coarse timer may fire a little early; the deadline must not.
    deadline.setTimerType(Qt::PreciseTimer);
    note_timer.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, check_length);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { reply->abort(); });
    QObject::connect(&note_timer, &QTimer::timeout, &loop, [&] {
        if (!_wait_note || reply->isFinished())
            return;
        QPointer<QNetworkReply> guarded(reply.get());
        take_note_away = _wait_note([guarded, waiting] {
            if (*waiting && guarded)
                guarded->abort();
        });
        // The note is modal: from now on user input may flow, and only the note takes it.
        flags = QEventLoop::AllEvents;
        run_again = true;
        loop.quit();
    });

    if (!reply->isFinished()) {
        deadline.start(limits.overall_ms);
        note_timer.start(limits.note_after_ms);
        do {
            run_again = false;
            loop.exec(flags);
        } while (run_again && !reply->isFinished());
    }
    deadline.stop();
    note_timer.stop();
    *waiting = false;
    if (take_note_away)
        take_note_away();
    if (!reply->isFinished()) {
        // The loop was left early (the application is quitting): give up on the request.
        reply->abort();
        _outcome = Outcome::unreachable;
        return std::nullopt;
    }
    if (!over_limit && reply->error() != QNetworkReply::OperationCanceledError)
        take();
    if (over_limit)
        return std::nullopt;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool cancelled = reply->error() == QNetworkReply::OperationCanceledError;
    _status = cancelled ? 0 : status;
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        if (status >= 400 && status <= 599 && !cancelled)
            _error_reason = _reason(*reply, received);
        _outcome = _status == 0                       ? Outcome::unreachable
                   : _status >= 400 && _status <= 499 ? Outcome::refused
                                                      : Outcome::failed;
        return std::nullopt;
    }
    std::optional<QString> text = _decode_utf8(received);
    _outcome = text ? Outcome::ok : Outcome::failed;
    return text;
}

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
        _outcome = Outcome::failed;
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

std::optional<QString> CloudClient::get(const QByteArray &url) { return _send(url, nullptr); }

std::optional<QString> CloudClient::post(const QByteArray &url, const QByteArray &body) {
    return _send(url, &body);
}

} // namespace cloud_service
