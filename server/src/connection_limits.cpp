/*
 * Reads or raises the process's descriptor limit, derives connection caps from such a number, and
 * reduces an address to the key for counting. The functions keep no state of their own; raising
 * the limit changes it for the whole process, so do that before deriving caps.
 */
#include "connection_limits.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace varnisk_cloud {

long raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // "Unlimited" is reported as 1,048,576, since the raw constant does not fit a signed long on
    // Linux.
    return limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : long(limit.rlim_cur);
}

long descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    return limit.rlim_cur == RLIM_INFINITY ? 1L << 20 : long(limit.rlim_cur);
}

ConnectionCaps derive_connection_caps(long descriptor_limit, int reserved, int overall,
                                      int per_client) {
    constexpr long FLOOR = 16;        // even with a tiny limit, serve a few clients
    constexpr long CEILING = 100'000; // memory, not descriptors, bounds a large limit
    ConnectionCaps caps;
    // An unreadable limit counts as 1024. With 64 reserved, 1024 leaves 960 overall and 240 per
    // client; a limit of 50 gives -14, raised to 16 and 4.
    const long room = descriptor_limit > 0 ? descriptor_limit - reserved : 1024 - reserved;
    caps.overall = overall > 0 ? overall : int(std::clamp(room, FLOOR, CEILING));
    caps.per_client = per_client > 0 ? per_client : std::max(1, caps.overall / 4);
    caps.per_client = std::min(caps.per_client, caps.overall);
    return caps;
}

std::string client_group(const boost::asio::ip::address &address) {
    const auto v4_group = [](const boost::asio::ip::address_v4 &v4) {
        const auto bytes = v4.to_bytes();
        char text[24];
        std::snprintf(text, sizeof text, "%u.%u.%u.0/24", bytes[0], bytes[1], bytes[2]);
        return std::string(text);
    };
    if (address.is_v4())
        return v4_group(address.to_v4());
    const boost::asio::ip::address_v6 v6 = address.to_v6();
    // Mapped addresses share the same first 64 bits, so without this step they would all fall into
    // one group.
    if (v6.is_v4_mapped())
        return v4_group(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6));
    const auto bytes = v6.to_bytes();
    char text[40];
    std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
    return text;
}

} // namespace varnisk_cloud
