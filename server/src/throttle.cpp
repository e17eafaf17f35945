/*
 * Parses a client's address and writes it back in one standard form, so that different spellings
 * of an address give the same key.
 */
#include "throttle.h"

#include <boost/asio/ip/address.hpp>

namespace varnisk_cloud {

QString address_scope(const std::string &address) {
    namespace ip = boost::asio::ip;
    boost::system::error_code ec;
    const ip::address parsed = ip::make_address(address, ec);
    if (ec)
        return QString::fromStdString(address);
    if (parsed.is_v4())
        return QString::fromStdString(parsed.to_v4().to_string());
    const ip::address_v6 v6 = parsed.to_v6();
    // Mapped addresses all begin with eight zero bytes, so without this case they would all share
    // one /64.
    if (v6.is_v4_mapped())
        return QString::fromStdString(ip::make_address_v4(ip::v4_mapped, v6).to_string());
    ip::address_v6::bytes_type bytes = v6.to_bytes();
    for (std::size_t i = 8; i < bytes.size(); ++i)
        bytes[i] = 0;
    return QString::fromStdString(ip::address_v6(bytes).to_string()) + QStringLiteral("/64");
}

} // namespace varnisk_cloud
