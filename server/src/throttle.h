// Slows down guessing of link codes: after too many wrong codes from one client within a window
// the client is refused for a while. Kept in the store, so that every instance of the service
// on one database shares it. IPv6 clients are grouped by their /64 network, which one client
// usually holds whole. There is deliberately no budget for all clients together: any number of
// addresses could spend it and so keep every genuine user from linking. Link codes are long
// enough that guessing stays hopeless at the service's full request rate (see credentials.h).
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>

namespace varnisk_cloud {

struct ThrottleRules {
    int max_failures = 5;      // this many failures from one address ...
    qint64 window_ms = 60'000; // ... within this window ...
    qint64 block_ms = 60'000;  // ... refuse the address for this long
};

// The key the per-address limit counts under: an IPv4 address as it is (also when written as
// an IPv4-mapped IPv6 address), an IPv6 address as its /64 network ("2001:db8:1:2::/64"), and
// anything that is not an address as it is.
QString address_scope(const std::string &address);

} // namespace varnisk_cloud
