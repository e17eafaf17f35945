#include "cloud/local_socket_io.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <memory>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <unistd.h>
#elif defined(Q_OS_UNIX)
#include <sys/types.h>
#include <unistd.h>
#endif

namespace cloud_service {

namespace {

// The most a message may hold: a few thousand paths.
constexpr qint64 MAX_MESSAGE_BYTES = 4 * 1024 * 1024;
// How long a connected peer may take to send its whole message.
constexpr int RECEIVE_MS = 5000;

// Whether the process at the other end of the connection runs as this user. Where the system
// cannot tell, the socket's private folder (or, on Windows, its access list) is what keeps
// others out.
bool same_user(const QLocalSocket &socket) {
#if defined(Q_OS_LINUX)
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(int(socket.socketDescriptor()), &uid, &gid) != 0)
        return false;
    return uid == geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

// One connection to the server: its message is gathered until `end`, answered and closed.
void serve(QLocalSocket *socket, const QByteArray &end,
           const std::function<QByteArray(const QByteArray &)> &receive) {
    if (!same_user(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto message = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A peer that never finishes is let go.
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket, &QLocalSocket::abort);
    timer->start(RECEIVE_MS);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, message, end, receive] {
        message->append(socket->readAll());
        if (message->size() > MAX_MESSAGE_BYTES) {
            socket->abort();
            return;
        }
        if (!message->endsWith(end))
            return;
        const QByteArray answer = receive(*message);
        message->clear();
        socket->write(answer);
        socket->disconnectFromServer();
    });
}

} // namespace

std::optional<QByteArray> send_local(const QString &name, const QByteArray &message,
                                     int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return std::nullopt;
    socket.write(message);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return std::nullopt;
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(int(deadline.remainingTime())))
            answer += socket.readAll();
        else if (socket.state() == QLocalSocket::ConnectedState)
            return std::nullopt; // no answer in time
    }
    answer += socket.readAll();
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

QObject *listen_local(const QString &name, const QByteArray &end, QObject *parent,
                      std::function<QByteArray(const QByteArray &)> receive) {
    {
        // A server that answers belongs to another editor, which keeps it.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(500)) {
            probe.abort();
            return nullptr;
        }
    }
    // What is left there is an editor's that was killed.
    QLocalServer::removeServer(name);
    auto *server = new QLocalServer(parent);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return nullptr;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, end, receive] {
        while (QLocalSocket *socket = server->nextPendingConnection())
            serve(socket, end, receive);
    });
    return server;
}

} // namespace cloud_service
