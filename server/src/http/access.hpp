#pragma once
// Who may call a route: the row's permission key against the caller's session, and the
// Origin check that keeps other sites from writing with a browser's cookie.

#include "http/actor.hpp"
#include "http/request.hpp"

#include <functional>
#include <string>
#include <vector>

namespace negova::http {

struct AccessPolicy {
    /// Without a resolver every route that is not public is refused 401 (fail closed).
    const SessionResolver* sessions = nullptr;
    /// Origins whose pages may write (the public address, the CORS allow-list); the request's
    /// own Host is trusted besides.
    std::vector<std::string> trusted_origins;
    /// Runs its argument inside one read of the store, so that a quick() route's session check
    /// and its handler share one transaction (routes that need a session only). Empty: each
    /// reads on its own.
    std::function<void(const std::function<void()>&)> quick_read;
};

/// For the matched route of `request`: fills request.session, then refuses with ApiError
/// 401 (no valid session where one is needed), 403 (a write without a bearer token whose Origin
/// is foreign) or 403 (the role lacks the route's key). Public routes need no session.
void authorize(Request& request, const AccessPolicy& policy);

}  // namespace negova::http
