#pragma once
// Whom a request comes from when the service sits behind reverse proxies it trusts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace negova::http {

/// The proxies whose X-Forwarded-For is believed: IP addresses and CIDR networks, IPv4 and IPv6.
class TrustedProxies {
public:
    /// Comma-separated addresses or networks ("127.0.0.1, 10.0.0.0/8, ::1, fd00::/8"); blank: none.
    /// Throws std::invalid_argument naming the first bad entry: not an IP, a port, brackets,
    /// a zone, a prefix out of range or a network with bits set after its prefix.
    static TrustedProxies parse(std::string_view list);

    bool empty() const { return networks_.empty(); }
    /// True for a plain IP address inside one of the networks; an IPv4-mapped IPv6 address
    /// (::ffff:10.0.0.1) matches IPv4 networks. Anything that is not a plain IP: false.
    bool contains(std::string_view address) const;

private:
    // IPv4 is held in its mapped IPv6 form, so one comparison serves both families.
    using Bytes = std::array<std::uint8_t, 16>;
    struct Network {
        Bytes base;
        int prefix;  // bits of the 128
    };

    std::vector<Network> networks_;
};

/// The client's address. `peer` as given unless the peer is a trusted proxy; then the
/// X-Forwarded-For entries are read from the right, skipping trusted proxies, and the first
/// other one is the client (the leftmost when all are trusted), written in canonical form.
/// The peer again when the header is missing or an entry read on the way is not a plain IP.
std::string client_address(std::string_view peer, std::string_view forwarded_for, const TrustedProxies& trusted);

}  // namespace negova::http
