/*
 * Builds a plain-text e-mail in Internet message format. Header values are flattened to one line,
 * the subject is a base64 encoded-word, the date is in UTC, and Message-ID joins a fresh id with
 * the sender's domain. The body is quoted-printable with CRLF lines. envelope_address pulls the
 * bare address out of an "Name <address>" form and answers an empty string when what remains fails
 * its pattern; id_domain relies on that.
 */
#include "modules/mail/mime.hpp"

#include "common/ids.hpp"

#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <regex>

namespace negova::modules::mail {
namespace {

// Header values come from people (names, addresses): line breaks would forge headers.
std::string one_line(std::string_view text) {
    std::string out;
    // Each break becomes a space, so the header keeps its length and stays one line.
    for (const char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

// The B encoding lets non-ASCII subjects travel in a header that must be ASCII.
std::string encoded_word(std::string_view text) { return "=?UTF-8?B?" + base64(text) + "?="; }

// The domain of the sender, so Message-ID is unique under a name the sender owns.
std::string id_domain(const std::string& from) {
    const auto address = envelope_address(from);
    const auto at = address.rfind('@');
    // An invalid sender gives an empty address, with no '@', so the fixed domain is used.
    return at == std::string::npos ? "negova.local" : address.substr(at + 1);
}

}  // namespace

std::string base64(std::string_view bytes) {
    // libsodium's encoded length counts a terminating NUL, which the resize below drops.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

// CR is dropped and each LF ends a line with CRLF. Printable ASCII other than '=' stays literal,
// as do space and tab; every other byte becomes =XX in uppercase hex, so UTF-8 'é' becomes
// "=C3=A9".
std::string quoted_printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::string line;
    const auto end_line = [&] {
        // Trailing white space would be lost in transit: encode it.
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            const auto c = static_cast<unsigned char>(line.back());
            line.pop_back();
            // Encoding the final blank grows it from 1 to 3 characters. A 75-character line ending
            // in a space would reach 77, so the line is broken softly first and "=20" starts the
            // next one.
            if (line.size() + 3 > 76) {
                out += line + "=\r\n";
                line.clear();
            }
            line += {'=', kHex[c >> 4], kHex[c & 0xF]};
        }
        out += line;
        out += "\r\n";
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') continue;
        if (c == '\n') {
            end_line();
            continue;
        }
        std::string piece;
        if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
            piece = static_cast<char>(c);
        } else {
            piece = {'=', kHex[c >> 4], kHex[c & 0xF]};
        }
        // A soft break keeps each line within 76 characters, the "=" included.
        if (line.size() + piece.size() > 75) {
            out += line + "=\r\n";
            line.clear();
        }
        line += piece;
    }
    // A last line without a newline still ends in CRLF. Empty text gives an empty body, and text
    // ending in a newline adds no blank line.
    if (!line.empty()) end_line();
    return out;
}

std::string rfc5322_date(std::chrono::system_clock::time_point at) {
    const auto seconds = std::chrono::system_clock::to_time_t(at);
    std::tm utc{};
    // gmtime_r is the POSIX, thread-safe form, so concurrent sends do not share a static tm.
    gmtime_r(&seconds, &utc);
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    // The day and month names come from fixed English tables, not the locale, as the date header
    // requires, with the zone fixed at +0000.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string envelope_address(std::string_view text) {
    std::string address(text);
    const auto open = address.rfind('<');
    // Only when the text ends in '>' is the part between the last '<' and that '>' taken;
    // otherwise the whole text is checked as an address.
    if (open != std::string::npos && address.back() == '>') address = address.substr(open + 1, address.size() - open - 2);
    // The local part may not hold white space, angle brackets, parentheses, square brackets,
    // backslash, comma, semicolon, colon, quote or '@'. The domain is letters, digits, dots and
    // hyphens.
    static const std::regex kAddress(R"(^[^\s<>()\[\]\\,;:"@]+@[A-Za-z0-9.-]+$)");
    return std::regex_match(address, kAddress) ? address : std::string();
}

std::string to_eml(const Message& message, const std::string& from, std::chrono::system_clock::time_point at) {
    // A blank line separates headers from the body; every header line ends in CRLF as the body's
    // lines do.
    return "From: " + one_line(from) + "\r\nTo: " + one_line(message.to) +
           "\r\nSubject: " + encoded_word(one_line(message.subject)) + "\r\nDate: " + rfc5322_date(at) +
           "\r\nMessage-ID: <" + common::new_id() + "@" + id_domain(from) +
           ">\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8"
           "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
           quoted_printable(message.text);
}

}  // namespace negova::modules::mail
