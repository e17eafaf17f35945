// The editor's network code lives in a module of its own (libvarnisk-network beside the
// program), loaded at its first use: the editor starts without QtNetwork and the libraries it
// brings, which would otherwise cost every start-up a few milliseconds before the first frame.
#pragma once

#include "cloud/cloud_service.h"
#include "cloud/interface_addresses.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

namespace cloud_service {

// What one HTTP exchange gave.
struct HttpExchange {
    bool finished = false;   // false: given up before the reply ended (the application quitting)
    bool over_limit = false; // the reply passed Limits::max_reply_bytes; reading stopped
    bool failed = false;     // a network error, a time-out or a cancel
    bool cancelled = false;  // given up by the deadline or the wait note
    int status = 0;          // the HTTP status, 0 if none arrived
    QByteArray content_type; // of the reply
    QByteArray body;         // the reply body as received (not after a cancel)
};

// The module's functions.
struct NetworkModule {
    // Sends a GET, or a POST of *body as a form, to the target over a connection of its own and
    // waits for the reply within the limits, showing the wait note if set (see CloudClient).
    HttpExchange (*exchange)(const QUrl &target, const QByteArray *body, const Limits &limits,
                             const WaitNote &note);
    // The machine's network interfaces with their addresses.
    std::vector<InterfaceEntry> (*interfaces)();

    // Local sockets between editors of one user. Sends `message` to the server `name` and
    // waits up to `timeout_ms` for its answer; gives the answer, or nothing when no server took
    // the message.
    std::optional<QByteArray> (*send_local)(const QString &name, const QByteArray &message,
                                            int timeout_ms);
    // Serves `name`, reachable by this user alone, unless a server answers there already: each
    // message that ends in `end` and comes from a peer of the same user (where the system tells
    // who the peer is) goes to `receive`, whose result is sent back before the connection is
    // closed. Gives the server, a child of `parent`, or null.
    QObject *(*listen_local)(const QString &name, const QByteArray &end, QObject *parent,
                             std::function<QByteArray(const QByteArray &)> receive);
};

// The module, loaded at the first call from the program's folder; null (with a warning on the
// error output, once) when it cannot be loaded.
const NetworkModule *network_module();

} // namespace cloud_service

// The one symbol the module exports.
extern "C" Q_DECL_EXPORT const cloud_service::NetworkModule *varnisk_network_module();
