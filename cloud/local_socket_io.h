// The network module's local sockets: messages between editors of one user on one machine
// (see NetworkModule::send_local and listen_local). Part of the module, on QtNetwork.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace cloud_service {

std::optional<QByteArray> send_local(const QString &name, const QByteArray &message,
                                     int timeout_ms);

QObject *listen_local(const QString &name, const QByteArray &end, QObject *parent,
                      std::function<QByteArray(const QByteArray &)> receive);

} // namespace cloud_service
