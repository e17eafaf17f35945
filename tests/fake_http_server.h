// A small HTTP/1.1 server inside the test process, on 127.0.0.1 and a free port. It records each
// request and answers as the test tells it: a status and body (optionally after a delay), a body
// that never ends, a body sent a byte at a time, no answer at all, or closing the connection as
// soon as anything arrives. It is serviced by the
// event loop of the thread that owns it, so a client that waits in a nested event loop on the
// same thread still reaches it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace test_support {

struct RecordedRequest {
    QByteArray method;
    QByteArray target;                    // path and query, as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

class FakeHttpServer {
public:
    enum class Mode { ANSWER, ENDLESS, TRICKLE, SILENT, CLOSE_AT_ONCE };

    FakeHttpServer() {
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                _serve(socket);
        });
        _server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return _server.isListening(); }
    quint16 port() const { return _server.serverPort(); }
    QString base_url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    // Stops listening; connections to the port are then refused.
    void close() { _server.close(); }

    // Every later request gets this status and body, after delay_ms.
    // extra_headers are whole lines, each ended by "\r\n". With keep_open the connection stays
    // open after the answer, as a keep-alive server would leave it.
    void answer(int status, const QByteArray &body, const QByteArray &extra_headers = {},
                int delay_ms = 0, bool keep_open = false) {
        _mode = Mode::ANSWER;
        _keep_open = keep_open;
        _status = status;
        _body = body;
        _extra_headers = extra_headers;
        _delay_ms = delay_ms;
    }
    // Every later request gets the status and its head at once, then `chunk` every interval_ms
    // without end, with no length declared, until the client closes the connection.
    void answer_endless(int status, const QByteArray &chunk, int interval_ms) {
        _mode = Mode::ENDLESS;
        _status = status;
        _body = chunk;
        _extra_headers.clear();
        _delay_ms = interval_ms;
    }
    // Every later request gets the status and a head that declares the whole body at once,
    // then the body one byte every interval_ms.
    void answer_trickling(int status, const QByteArray &body, int interval_ms) {
        _mode = Mode::TRICKLE;
        _status = status;
        _body = body;
        _extra_headers.clear();
        _delay_ms = interval_ms;
    }
    // Accept connections and read requests, but never answer.
    void stay_silent() { _mode = Mode::SILENT; }
    // Close each connection as soon as any bytes arrive, without answering.
    void close_at_once() { _mode = Mode::CLOSE_AT_ONCE; }

    const QList<RecordedRequest> &requests() const { return _requests; }
    int connections() const { return _connections; }
    // Connections that have been closed, by either side. Endless answers never close one.
    int closed_connections() const { return _closed_connections; }
    // Body bytes written so far by endless and trickling answers.
    qint64 streamed_bytes() const { return _streamed; }
    // Everything received on the first connection, raw.
    QByteArray first_bytes() const { return _first_bytes; }

private:
    void _serve(QTcpSocket *socket) {
        ++_connections;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::disconnected, socket,
                         [this] { ++_closed_connections; });
        const bool first = _connections == 1;
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, first] {
            const QByteArray chunk = socket->readAll();
            if (first)
                _first_bytes += chunk;
            if (_mode == Mode::CLOSE_AT_ONCE) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            *buffer += chunk;
            RecordedRequest request;
            while (const qsizetype used = _parse(*buffer, request)) {
                buffer->remove(0, used);
                _requests.append(request);
                if (_mode == Mode::ANSWER)
                    _respond(socket);
                else if (_mode == Mode::ENDLESS || _mode == Mode::TRICKLE)
                    _stream(socket);
            }
        });
    }

    // Once the buffer holds a whole request (head and Content-Length bytes of body), fills in
    // the request and gives the number of bytes it took; until then 0.
    static qsizetype _parse(const QByteArray &buffer, RecordedRequest &request) {
        request = RecordedRequest();
        const qsizetype head_end = buffer.indexOf("\r\n\r\n");
        if (head_end < 0)
            return 0;
        const QList<QByteArray> lines = buffer.left(head_end).split('\n');
        const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
        request.method = request_line.value(0);
        request.target = request_line.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() - (head_end + 4) < length)
            return 0;
        request.body = buffer.mid(head_end + 4, length);
        return head_end + 4 + length;
    }

    void _respond(QTcpSocket *socket) {
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(_status) + " Whatever\r\n";
        reply += "Content-Length: " + QByteArray::number(_body.size()) + "\r\n";
        if (!_keep_open)
            reply += "Connection: close\r\n";
        reply += _extra_headers + "\r\n" + _body;
        QPointer<QTcpSocket> guarded(socket);
        const bool keep_open = _keep_open;
        QTimer::singleShot(_delay_ms, socket, [guarded, reply, keep_open] {
            if (!guarded)
                return;
            guarded->write(reply);
            if (!keep_open)
                guarded->disconnectFromHost();
        });
    }

    // Writes the head at once and the body in steps on a timer that dies with the socket.
    void _stream(QTcpSocket *socket) {
        const bool endless = _mode == Mode::ENDLESS;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(_status) + " Whatever\r\n";
        if (!endless)
            head += "Content-Length: " + QByteArray::number(_body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        const QByteArray body = _body;
        QObject::connect(timer, &QTimer::timeout, socket,
                         [this, socket, timer, sent, body, endless] {
                             if (socket->state() != QAbstractSocket::ConnectedState) {
                                 timer->stop();
                                 return;
                             }
                             const QByteArray piece = endless ? body : body.mid(*sent, 1);
                             socket->write(piece);
                             *sent += piece.size();
                             _streamed += piece.size();
                             if (!endless && *sent >= body.size()) {
                                 timer->stop();
                                 socket->disconnectFromHost();
                             }
                         });
        timer->start(_delay_ms);
    }

    QTcpServer _server;
    Mode _mode = Mode::ANSWER;
    int _status = 200;
    QByteArray _body;
    QByteArray _extra_headers;
    int _delay_ms = 0;
    bool _keep_open = false;
    QList<RecordedRequest> _requests;
    int _connections = 0;
    int _closed_connections = 0;
    qint64 _streamed = 0;
    QByteArray _first_bytes;
};

} // namespace test_support
