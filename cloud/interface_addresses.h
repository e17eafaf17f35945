// Which of this machine's addresses another device on the local network can reach: the
// IPv4 addresses of the interfaces that are up, without the loopback ones. The network module
// lists the interfaces; the choice is made here, from a plain table.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace cloud_service {

// One network interface as the system reports it.
struct InterfaceEntry {
    bool up = false;
    bool loopback = false;
    QStringList addresses; // in the system's order, IPv4 and IPv6 as text
};

// The non-loopback IPv4 addresses of the interfaces that are up, in the order listed, each
// once; empty when there is none.
QStringList reachable_ipv4_addresses(const std::vector<InterfaceEntry> &interfaces);

} // namespace cloud_service
