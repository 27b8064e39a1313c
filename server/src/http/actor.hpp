#pragma once
// Who is calling: the signed-in person, resolved once per request from the session
// (cookie or bearer token) before the route's permission key is checked.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::http {

struct Request;

/// Permission key of routes any signed-in person may call, as endpoints.tsv spells it.
inline constexpr std::string_view kSession = "session";
/// The key that grants every other key.
inline constexpr std::string_view kEveryPermission = "*";

/// How the session reached the service: the browser's cookie or a bearer token.
enum class Credential { cookie, bearer };

struct Actor {
    std::string user_id;
    std::string org_id;  // the session's current organization; empty when the person has none
    std::string role;    // role in org_id, lower case
    std::vector<std::string> permissions;
    std::string session_id;
    Credential credential = Credential::cookie;

    /// True when the permissions hold "*" or `key`.
    bool can(std::string_view key) const;
};

/// Turns a request's session credential into an Actor. Implemented by the auth module.
class SessionResolver {
public:
    virtual ~SessionResolver() = default;
    /// The session named by the request's bearer token or session cookie, or nothing when there
    /// is none or it is unknown, expired or revoked. Must see a revocation at once (no caching).
    virtual std::optional<Actor> resolve(const Request& request) const = 0;
};

}  // namespace negova::http
