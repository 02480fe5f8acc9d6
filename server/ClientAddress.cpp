/*
 * Turns textual IP addresses into the forms that limits and logs can compare, with Boost.Asio
 * parsing and printing them. Parsing uses the error-code overloads, so malformed text gives a
 * plain result instead of an exception. ClientAddress canonicalises the proxy's header, and
 * NetworkOf expects text already in that canonical form.
 */
#include "server/ClientAddress.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace asio = boost::asio;

std::string CanonicalAddress(const std::string& text) {
    boost::system::error_code ec;
    asio::ip::address address = asio::ip::make_address(text, ec);
    if (ec) return std::string();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

bool IsLoopbackAddress(const std::string& address) {
    boost::system::error_code ec;
    asio::ip::address parsed = asio::ip::make_address(address, ec);
    return !ec && parsed.is_loopback();
}

std::string NetworkOf(const std::string& address, int ipv6PrefixBits) {
    boost::system::error_code ec;
    asio::ip::address parsed = asio::ip::make_address(address, ec);
    if (ec || !parsed.is_v6() || ipv6PrefixBits >= 128) return address;
    asio::ip::address_v6::bytes_type bytes = parsed.to_v6().to_bytes();
    for (size_t bit = static_cast<size_t>(std::max(ipv6PrefixBits, 0)); bit < 128; ++bit) {
        // Bits count from the top: with a 60-bit prefix, bit 60 is mask 0x08 of byte 7.
        bytes[bit / 8] = static_cast<unsigned char>(bytes[bit / 8] & ~(0x80u >> (bit % 8)));
    }
    return asio::ip::make_address_v6(bytes).to_string() + "/" + std::to_string(ipv6PrefixBits);
}

std::string ClientAddress(const std::string& peer, const std::string& realIpHeader,
                          const std::vector<std::string>& trustedProxies) {
    if (realIpHeader.empty() ||
        std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end()) {
        return peer;
    }
    std::string real = CanonicalAddress(realIpHeader);
    return real.empty() ? peer : real;
}
