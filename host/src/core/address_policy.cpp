/*
 * Decides whether an address may leave the host for the desktop's default handler, returning a
 * refusal text or nothing. The check parses only what it needs: control characters anywhere, a
 * syntactically valid scheme before the first colon, membership in a fixed lowercase allow-list,
 * and for web schemes a non-empty authority.
 */
#include "core/address_policy.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace negova::core {
namespace {

constexpr std::array<std::string_view, 5> kAllowedSchemes{"http", "https", "mailto", "tel", "whatsapp"};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool valid_scheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

std::optional<std::string> refuse_external_url(std::string_view url) {
    const std::string refused =
        "Dirección no permitida: solo se abren enlaces http, https, mailto, tel y WhatsApp.";
    // Browsers strip control characters, so what opened would not be what was checked.
    const bool has_controls = std::any_of(url.begin(), url.end(), [](unsigned char c) {
        // Any byte below 0x20 or DEL (0x7f) counts, including tab and newline.
        return c < 0x20 || c == 0x7f;
    });
    if (url.empty() || has_controls) return refused;
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || !valid_scheme(url.substr(0, colon))) return refused;
    const std::string scheme = lower(url.substr(0, colon));
    // Matching is case-insensitive ("HTTPS" passes), yet the caller still opens the original,
    // unlowered text.
    if (std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), scheme) == kAllowedSchemes.end()) return refused;
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//")) return refused;
        const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        if (authority.empty() || authority.starts_with('@') || authority.starts_with(':')) return refused;
    } else if (rest.empty()) {
        return refused;
    }
    return std::nullopt;
}

}  // namespace negova::core
