/*
 * Decides whether a matched route may run. It resolves the session for every non-public route,
 * then applies the Origin check to writes not sent with a bearer token. Last, it checks the
 * route's permission key against the session's permissions.
 */
#include "http/access.hpp"

#include "http/errors.hpp"
#include "http/router.hpp"

#include <algorithm>

namespace negova::http {
namespace {

bool is_write(Verb verb) { return verb != Verb::get && verb != Verb::head && verb != Verb::options; }

bool trusted_origin(const Request& request, const AccessPolicy& policy) {
    const auto origin = request.header("Origin");
    // Browsers send Origin on every cross-site write; its absence means a non-browser client,
    // which holds no ambient cookie of a victim.
    if (!request.headers.contains("Origin")) return true;
    const auto host = request.header("Host");
    if (!host.empty() && (origin == "http://" + std::string(host) || origin == "https://" + std::string(host))) {
        return true;
    }
    return std::find(policy.trusted_origins.begin(), policy.trusted_origins.end(), origin) !=
           policy.trusted_origins.end();
}

}  // namespace

void authorize(Request& request, const AccessPolicy& policy) {
    const std::string& key = request.route->permission;
    if (key != kPublic) {
        if (policy.sessions) request.session = policy.sessions->resolve(request);
        if (!request.session) throw ApiError(Errc::unauthorized);
    }
    // Only a cookie session, or no session at all on a public route, goes through the Origin check
    // on writes.
    const bool by_bearer = request.session && request.session->credential == Credential::bearer;
    if (is_write(request.verb) && !by_bearer && !trusted_origin(request, policy)) {
        throw ApiError(Errc::forbidden, "Origen no permitido", boost::json::object{{"reason", "origin"}});
    }
    // Here request.session is set, because any key other than kPublic already demanded a session
    // above; kSession routes need nothing more.
    if (key != kPublic && key != kSession && !request.session->can(key)) throw ApiError(Errc::forbidden);
}

}  // namespace negova::http
