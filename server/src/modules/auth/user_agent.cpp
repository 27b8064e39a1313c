/*
 * Maps a User-Agent string to a coarse device type, OS and browser label by substring search over
 * two ordered tables, falling back to "desktop" and "Desconocido".
 */
#include "modules/auth/user_agent.hpp"

#include <array>
#include <utility>

namespace negova::modules::auth {
namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// First match wins: the more specific names come before those they contain.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kOs{{
    {"Android", "Android"}, {"iPhone", "iOS"}, {"iPad", "iOS"}, {"CrOS", "ChromeOS"},
    {"Windows", "Windows"}, {"Mac OS X", "macOS"}, {"Linux", "Linux"},
}};
// Edge and Opera strings also contain "Chrome/", and Chrome's contains "Safari/", so those entries
// must stay ahead of them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kBrowsers{{
    {"NegovaDesktop", "Negova Desktop"}, {"Edg/", "Edge"}, {"OPR/", "Opera"}, {"Firefox/", "Firefox"},
    {"FxiOS/", "Firefox"}, {"CriOS/", "Chrome"}, {"Chrome/", "Chrome"}, {"Safari/", "Safari"},
}};

}  // namespace

Device device_from_user_agent(std::string_view ua) {
    Device d{"desktop", "Desconocido", "Desconocido"};
    for (const auto& [part, name] : kOs) {
        if (has(ua, part)) {
            d.os = name;
            break;
        }
    }
    for (const auto& [part, name] : kBrowsers) {
        if (has(ua, part)) {
            d.browser = name;
            break;
        }
    }
    // Tablet is checked before mobile: an Android agent without "Mobile" counts as a tablet, while
    // "Mobi" or an iPhone makes it mobile.
    if (has(ua, "iPad") || has(ua, "Tablet") || (has(ua, "Android") && !has(ua, "Mobile"))) d.device_type = "tablet";
    else if (has(ua, "Mobi") || has(ua, "iPhone")) d.device_type = "mobile";
    return d;
}

}  // namespace negova::modules::auth
