#pragma once
// Address helpers for the HTTP front and the service: canonical IP addresses, loopback, the
// network the per-address caps count by, and the client address behind a trusted proxy.

#include <string>
#include <vector>

// `text` as a canonical IP address (an IPv4-mapped IPv6 address as IPv4), or empty when it is
// not an address.
std::string CanonicalAddress(const std::string& text);

// True when `address` is a loopback address (127.0.0.0/8, ::1).
bool IsLoopbackAddress(const std::string& address);

// The network the per-address limits count `address` (canonical) by: an IPv4 address itself,
// an IPv6 address as its first `ipv6PrefixBits` bits ("2001:db8::/64").
std::string NetworkOf(const std::string& address, int ipv6PrefixBits);

// The client address of a request from `peer`: the "X-Real-IP" header's address when `peer`
// is one of `trustedProxies` and the header holds a well-formed address, else `peer`.
std::string ClientAddress(const std::string& peer, const std::string& realIpHeader,
                          const std::vector<std::string>& trustedProxies);
