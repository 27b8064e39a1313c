/*
 * Parses the request's Cookie header to find one named cookie, and formats Set-Cookie lines that
 * add or remove a cookie on a reply.
 */
#include "http/cookies.hpp"

namespace negova::http {

std::optional<std::string_view> cookie_value(const Request& request, std::string_view name) {
    std::string_view header = request.header("Cookie");
    while (!header.empty()) {
        const auto end = header.find(';');
        auto pair = header.substr(0, end);
        // After the last pair the header becomes empty, which ends the loop. A trailing ';' leaves
        // an empty pair, and that pair is skipped below.
        header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        const auto eq = pair.find('=');
        // Names compare exactly, so case matters. The first pair with that name wins, and a pair
        // without '=' is passed over.
        if (eq == std::string_view::npos || pair.substr(0, eq) != name) continue;
        auto value = pair.substr(eq + 1);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
        return value;
    }
    return std::nullopt;
}

void add_cookie(Reply& reply, const CookieSpec& cookie) {
    std::string line = cookie.name + "=" + cookie.value + "; Path=" + cookie.path +
                       "; Max-Age=" + std::to_string(cookie.max_age.count()) + "; HttpOnly; SameSite=Lax";
    if (cookie.secure) line += "; Secure";
    reply.headers.emplace_back("Set-Cookie", std::move(line));
}

}  // namespace negova::http
