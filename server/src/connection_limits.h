// How many connections the service holds: an overall cap that leaves room under the process's
// descriptor limit, and a cap per client. Clients are counted by network: an IPv4 /24 or an
// IPv6 /64 (one machine usually owns a whole /64, and one party often a whole /24).
#pragma once

#include <boost/asio/ip/address.hpp>

#include <string>

namespace varnisk_cloud {

// Raises the soft limit on open descriptors to the hard limit; returns the soft limit now in
// force (0 if it cannot be read).
long raise_descriptor_limit();

// The soft limit on open descriptors now in force (0 if it cannot be read).
long descriptor_limit();

struct ConnectionCaps {
    int overall = 0;
    int per_client = 0;
};

// Caps for a descriptor limit, keeping `reserved` descriptors for everything but client
// connections (the listening socket, database files, logs). A cap given as more than 0 is kept.
ConnectionCaps derive_connection_caps(long descriptor_limit, int reserved, int overall,
                                      int per_client);

// The key under which a client's connections are counted: the IPv4 /24 network
// ("203.0.113.0/24"), or the first 64 bits of an IPv6 address (an IPv4-mapped IPv6 address
// counts as its IPv4 address).
std::string client_group(const boost::asio::ip::address &address);

} // namespace varnisk_cloud
