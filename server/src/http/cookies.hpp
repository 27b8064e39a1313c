#pragma once
// Reading the Cookie header and writing Set-Cookie lines.

#include "http/reply.hpp"
#include "http/request.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace negova::http {

/// The value of cookie `name` in the request's Cookie header, or nothing.
std::optional<std::string_view> cookie_value(const Request& request, std::string_view name);

struct CookieSpec {
    std::string name;
    std::string value;
    std::chrono::seconds max_age{0};  // 0: removes the cookie
    std::string path = "/";
    bool secure = false;
    // Always HttpOnly and SameSite=Lax: no script reads it, no cross-site write carries it.
};

/// Adds one Set-Cookie line (a reply may carry several).
void add_cookie(Reply& reply, const CookieSpec& cookie);

}  // namespace negova::http
