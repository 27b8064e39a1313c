/*
 * Grants cross-origin access to an exact allow-list. apply adds the per-origin headers to every
 * finished reply. preflight builds the whole OPTIONS answer, which then also goes through apply on
 * its way out.
 */
#include "http/cors.hpp"

namespace negova::http {
namespace {

constexpr std::string_view kAllowMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr std::string_view kAllowHeaders = "Authorization, Content-Type, Accept, X-Client-Type";
constexpr std::string_view kMaxAgeSeconds = "600";

}  // namespace

Cors::Cors(const std::vector<std::string>& origins) : origins_(origins.begin(), origins.end()) {}

// Origin is always appended to Vary and any earlier value is kept, so "Accept-Encoding" becomes
// "Accept-Encoding, Origin".
void Cors::apply(const Request& request, Reply& reply) const {
    // Caches must not reuse an answer given to one origin for another.
    reply.set_header("Vary", reply.header("Vary").empty() ? "Origin" : std::string(reply.header("Vary")) + ", Origin");
    const auto origin = request.header("Origin");
    // An absent Origin gets no CORS headers at all, and so does one not listed exactly, such as
    // another port or the literal "null".
    if (origin.empty() || !origins_.contains(origin)) return;
    reply.set_header("Access-Control-Allow-Origin", std::string(origin));
    reply.set_header("Access-Control-Allow-Credentials", "true");
    reply.set_header("Access-Control-Expose-Headers", "X-Request-Id");
}

Reply Cors::preflight(const Request& request) const {
    Reply reply;
    reply.status = 204;
    reply.set_header("Allow", std::string(kAllowMethods));
    const auto origin = request.header("Origin");
    // Everyone gets the Allow line. Only a listed origin gets the method, header and cache-age
    // grants.
    if (!origin.empty() && origins_.contains(origin)) {
        reply.set_header("Access-Control-Allow-Methods", std::string(kAllowMethods));
        reply.set_header("Access-Control-Allow-Headers", std::string(kAllowHeaders));
        reply.set_header("Access-Control-Max-Age", std::string(kMaxAgeSeconds));
    }
    return reply;
}

}  // namespace negova::http
