/*
 * Parses request targets in stages. split_target checks and splits the raw target, split_path cuts
 * the path into raw segments, and decode_segment and decode_query percent-decode through one
 * shared helper that refuses bad escapes, NUL and invalid UTF-8. static_relative_path chains
 * split_path and decode_segment into a path confined under a root. loggable_target builds an
 * escaped log form with query values removed. The functions keep no state, and the splitting
 * functions return views into their input.
 */
#include "http/uri.hpp"

#include <cstdint>

namespace negova::http {
namespace {

// -1 marks a character that is not a hex digit, which the caller treats as a malformed escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding shared by path segments and query parts; `plus_is_space` selects form rules.
std::optional<std::string> percent_decode(std::string_view in, bool plus_is_space) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // Both digits must be in range: for "%2", i is 0 and 0 + 2 >= 2, so it is refused.
            if (i + 2 >= in.size()) return std::nullopt;
            const int hi = hex_value(in[i + 1]);
            const int lo = hex_value(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For "%C3", hi is 12 and lo is 3, giving the byte 0xC3.
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plus_is_space) {
            c = ' ';
        }
        // The check runs after decoding, so a literal NUL and "%00" are both refused.
        if (c == '\0') return std::nullopt;
        out.push_back(c);
    }
    // UTF-8 is checked on the decoded bytes, so a lone "%C3" passes the escape check but fails
    // here.
    if (!is_valid_utf8(out)) return std::nullopt;
    return out;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

bool is_valid_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // The lead byte sets the sequence length and its payload bits; a continuation byte or a
        // byte of 0xF8 or more in lead position is refused below.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF decodes to 0x2F, below kMin[2] = 0x80, so it is overlong and refused; ED A0 80
        // decodes to 0xD800, a surrogate.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::optional<Target> split_target(std::string_view target) {
    for (const char c : target) {
        // The scan runs on the raw target, so encoded characters such as "%20" pass here and are
        // judged by the decoders.
        if (is_control(static_cast<unsigned char>(c)) || c == ' ' || c == '#') return std::nullopt;
    }
    // Absolute form: drop scheme and authority, keep the path.
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (target.substr(0, scheme.size()) == scheme) {
            const auto slash = target.find_first_of("/?", scheme.size());
            if (slash == std::string_view::npos) return Target{"/", {}};
            target = target.substr(slash);
            if (target.front() == '?') return Target{"/", target.substr(1)};
            break;
        }
    }
    // Asterisk-form "*" and relative "a/b" are refused here.
    if (target.empty() || target.front() != '/') return std::nullopt;
    const auto q = target.find('?');
    if (q == std::string_view::npos) return Target{target, {}};
    return Target{target.substr(0, q), target.substr(q + 1)};
}

std::optional<std::string> decode_segment(std::string_view segment) {
    return percent_decode(segment, false);
}

std::vector<std::string_view> split_path(std::string_view path) {
    std::vector<std::string_view> out;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // Only one trailing slash is removed; "/a//b" keeps the empty segment between the slashes.
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.empty()) return out;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        // On the last segment slash is npos, so the count wraps to a huge value and substr takes
        // the rest of the path.
        out.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

std::optional<QueryPairs> decode_query(std::string_view query) {
    QueryPairs out;
    std::size_t start = 0;
    // Using <= processes the part after the final '&'; an empty query runs once with an empty pair
    // that is skipped.
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        if (amp == std::string_view::npos) amp = query.size();
        const auto pair = query.substr(start, amp - start);
        // Empty pairs from "&&" or a trailing '&' add nothing.
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            auto key = percent_decode(pair.substr(0, eq), true);
            // A key without '=' gets an empty value: "flag" becomes {"flag", ""}.
            auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                      : percent_decode(pair.substr(eq + 1), true);
            if (!key || !value) return std::nullopt;
            out.emplace_back(std::move(*key), std::move(*value));
        }
        start = amp + 1;
    }
    return out;
}

std::optional<std::string> static_relative_path(std::string_view path) {
    std::string out;
    for (const auto raw : split_path(path)) {
        // Empty segments ("//") name nothing; they are skipped rather than refused.
        if (raw.empty()) continue;
        const auto name = decode_segment(raw);
        // Names are checked after decoding, so "%2e%2e" is refused like "..".
        if (!name || name->empty() || *name == "." || *name == "..") return std::nullopt;
        for (const char c : *name) {
            // A decoded '/' or '\\' would form new segments on disk, so "%2f" and "%5c" are
            // refused.
            if (c == '/' || c == '\\' || is_control(static_cast<unsigned char>(c))) return std::nullopt;
        }
        if (!out.empty()) out.push_back('/');
        out += *name;
    }
    return out;
}

std::string loggable_target(std::string_view target) {
    static constexpr std::size_t kMaxLogged = 300;
    std::string shown;
    const auto q = target.find('?');
    // With no '?', q is npos and the whole target is kept.
    shown.append(target.substr(0, q));
    if (q != std::string_view::npos) {
        std::string_view query = target.substr(q + 1);
        shown.push_back('?');
        bool first = true;
        while (true) {
            const auto amp = query.find('&');
            const auto pair = query.substr(0, amp);
            if (!pair.empty()) {
                if (!first) shown.push_back('&');
                // The raw key is kept with '=' and the value dropped: "token=abc123" becomes
                // "token=".
                shown.append(pair.substr(0, pair.find('=')));
                shown.push_back('=');
                first = false;
            }
            if (amp == std::string_view::npos) break;
            query.remove_prefix(amp + 1);
        }
    }
    std::string out;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : shown) {
        const auto u = static_cast<unsigned char>(c);
        // Space, controls, bytes 0x7f and above, '"' and '\\' become %XX: 0x01 gives "%01", '"'
        // gives "%22".
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\\') {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 0xF]);
        } else {
            out.push_back(c);
        }
        // The length is checked after each byte, so output stops at 300 to 302 characters plus
        // "...".
        if (out.size() >= kMaxLogged) {
            out += "...";
            break;
        }
    }
    return out;
}

}  // namespace negova::http
