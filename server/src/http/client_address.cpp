/*
 * Parses a list of trusted proxy addresses and CIDR networks, and uses it to pick the client out
 * of X-Forwarded-For. Every address becomes 16 bytes, with IPv4 held in its ::ffff: mapped form
 * and its prefix raised by 96. That way parse and contains compare both families with one masking
 * routine. client_address walks the header from the right while hops are trusted, and falls back
 * to the socket peer on anything unreadable.
 */
#include "http/client_address.hpp"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/address_v6.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace negova::http {
namespace {

namespace ip = boost::asio::ip;
using Bytes = std::array<std::uint8_t, 16>;

constexpr int kIpv4Offset = 96;  // an IPv4 address is the last 32 bits of its mapped form

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_ipv4_text(std::string_view text) { return text.find(':') == std::string_view::npos; }

// Only hex digits, dots and colons reach the system parser: no port, bracket, zone or NUL.
std::optional<Bytes> parse_ip(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':';
        })) {
        return std::nullopt;
    }
    boost::system::error_code ec;
    if (is_ipv4_text(text)) {
        const auto v4 = ip::make_address_v4(std::string(text), ec);
        if (ec) return std::nullopt;
        return ip::make_address_v6(ip::v4_mapped, v4).to_bytes();
    }
    const auto v6 = ip::make_address_v6(std::string(text), ec);
    if (ec) return std::nullopt;
    return v6.to_bytes();
}

std::string canonical(const Bytes& bytes) {
    const ip::address_v6 v6(bytes);
    return v6.is_v4_mapped() ? ip::make_address_v4(ip::v4_mapped, v6).to_string() : v6.to_string();
}

// The address with every bit after the first `prefix` cleared.
Bytes masked(Bytes bytes, int prefix) {
    const auto whole = static_cast<std::size_t>(prefix / 8);
    if (whole == bytes.size()) return bytes;
    // For prefix 121 (IPv4 /25): whole is 15 and 0xFF << 7 narrows to 0x80, so only the top bit of
    // the last byte stays. Prefix 128 returned early, so that bytes[16] is never touched.
    bytes[whole] &= static_cast<std::uint8_t>(0xFF << (8 - prefix % 8));
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(whole) + 1, bytes.end(), 0);
    return bytes;
}

[[noreturn]] void refuse(std::string_view entry, std::string_view why) {
    throw std::invalid_argument("la entrada \"" + std::string(entry) + "\" " + std::string(why));
}

// Decimal without sign or leading zero, up to `bits`.
std::optional<int> parse_prefix(std::string_view digits, int bits) {
    int prefix = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
    // from_chars refuses "+8"; "-1" parses but fails prefix < 0; "08" is caught by the
    // leading-zero test.
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || prefix < 0 || prefix > bits ||
        (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    return prefix;
}

}  // namespace

TrustedProxies TrustedProxies::parse(std::string_view list) {
    TrustedProxies out;
    if (trim(list).empty()) return out;
    for (std::size_t start = 0; start <= list.size();) {
        const auto comma = std::min(list.find(',', start), list.size());
        const auto entry = trim(list.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) throw std::invalid_argument("hay una entrada vacía entre comas");

        const auto slash = entry.find('/');
        const auto address_text = entry.substr(0, slash);
        const auto address = parse_ip(address_text);
        if (!address) refuse(entry, "no es una dirección IP ni una red CIDR (p. ej. 10.0.0.0/8)");
        const int bits = is_ipv4_text(address_text) ? 32 : 128;
        const auto prefix = slash == std::string_view::npos ? bits : parse_prefix(entry.substr(slash + 1), bits);
        if (!prefix) refuse(entry, "tiene un prefijo inválido (de 0 a " + std::to_string(bits) + ")");
        const int stored = bits == 32 ? *prefix + kIpv4Offset : *prefix;
        // 10.0.0.1/8 may mean the host or the network: the operator says which.
        const auto base = masked(*address, stored);
        if (base != *address) {
            const auto network = bits == 32 ? canonical(base) : ip::address_v6(base).to_string();
            refuse(entry, "tiene bits puestos después del prefijo (la red sería " + network + "/" +
                              std::to_string(*prefix) + ")");
        }
        out.networks_.push_back({base, stored});
    }
    return out;
}

bool TrustedProxies::contains(std::string_view address) const {
    const auto bytes = parse_ip(address);
    return bytes && std::any_of(networks_.begin(), networks_.end(), [&](const Network& n) {
               return masked(*bytes, n.prefix) == n.base;
           });
}

std::string client_address(std::string_view peer, std::string_view forwarded_for, const TrustedProxies& trusted) {
    if (trusted.empty() || !trusted.contains(peer)) return std::string(peer);
    // Each proxy appends the address it saw: the right end is the most trustworthy.
    auto rest = forwarded_for;
    while (true) {
        const auto comma = rest.rfind(',');
        const auto entry = trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        const auto address = parse_ip(entry);
        // An unreadable entry, including a blank one, ends the walk at the peer, since nothing to
        // its left can be vouched for.
        if (!address) return std::string(peer);
        // If no comma is left, every hop was trusted, and the leftmost entry is taken as the
        // client.
        if (comma == std::string_view::npos || !trusted.contains(entry)) return canonical(*address);
        rest = rest.substr(0, comma);
    }
}

}  // namespace negova::http
