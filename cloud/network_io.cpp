// The network module's code: HTTP exchanges and the local address, on QtNetwork (its local
// sockets are in cloud/local_socket_io.cpp).
#include "cloud/network_module.h"

#include "cloud/local_socket_io.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace cloud_service {

namespace {

// A request for the target that is sent only to its host, over a connection of its own, and
// that gives up after inactivity_ms without progress.
QNetworkRequest make_request(const QUrl &target, int inactivity_ms) {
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

HttpExchange exchange(const QUrl &target, const QByteArray *body, const Limits &limits,
                      const WaitNote &wait_note) {
    HttpExchange result;
    // A manager per request: its own connection, no cookie jar, no cache, no proxy.
    auto manager = std::make_unique<QNetworkAccessManager>();
    manager->setProxy(QNetworkProxy::NoProxy);
    manager->setCookieJar(nullptr);
    QNetworkRequest request = make_request(target, limits.inactivity_ms);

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

    QByteArray &received = result.body;
    bool &over_limit = result.over_limit;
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
        if (!wait_note || reply->isFinished())
            return;
        QPointer<QNetworkReply> guarded(reply.get());
        take_note_away = wait_note([guarded, waiting] {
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
        return result;
    }
    result.finished = true;
    result.cancelled = reply->error() == QNetworkReply::OperationCanceledError;
    if (!over_limit && !result.cancelled)
        take();
    result.failed = reply->error() != QNetworkReply::NoError;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.content_type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return result;
}

std::vector<InterfaceEntry> interfaces() {
    std::vector<InterfaceEntry> table;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        InterfaceEntry entry;
        entry.up = interface.flags().testFlag(QNetworkInterface::IsUp);
        entry.loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &address : interface.addressEntries())
            entry.addresses << address.ip().toString();
        table.push_back(entry);
    }
    return table;
}

const NetworkModule MODULE{exchange, interfaces, send_local, listen_local};

} // namespace

} // namespace cloud_service

const cloud_service::NetworkModule *varnisk_network_module() { return &cloud_service::MODULE; }
