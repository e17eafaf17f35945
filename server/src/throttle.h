// Slows down guessing of link codes. Two limits, both kept in the store so that every instance
// of the service on one database shares them:
//  - per client address: after too many wrong codes within a window the address is refused for
//    a while. IPv6 clients are grouped by their /64 network, which one client usually holds whole.
//  - service-wide: at most so many wrong codes within a window from everyone together; while that
//    budget is spent, every link attempt is refused until the oldest wrong code leaves the window.
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>

namespace varnisk_cloud {

struct ThrottleRules {
    int max_failures = 5;           // this many failures from one address ...
    qint64 window_ms = 60'000;      // ... within this window ...
    qint64 block_ms = 60'000;       // ... refuse the address for this long
    int service_max_failures = 300; // wrong codes from all addresses within window_ms
};

// The key the per-address limit counts under: an IPv4 address as it is (also when written as
// an IPv4-mapped IPv6 address), an IPv6 address as its /64 network ("2001:db8:1:2::/64"), and
// anything that is not an address as it is.
QString address_scope(const std::string &address);

// The key of the service-wide budget; never the scope of an address.
inline const QString SERVICE_SCOPE = QStringLiteral("*");

} // namespace varnisk_cloud
