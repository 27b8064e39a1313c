#pragma once
// Turns a received request into its answer: request id, CORS, API routes with the
// envelope, static files. Catches every failure once; nothing thrown leaves it.

#include "http/access.hpp"
#include "http/cors.hpp"
#include "http/reply.hpp"
#include "http/request.hpp"
#include "http/router.hpp"
#include "http/static_files.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace negova::http {

class Dispatcher {
public:
    Dispatcher(const Router& router, Cors cors, std::optional<StaticFiles> static_files,
               AccessPolicy access = {});

    struct RouteTraits {
        std::size_t body_limit;  // checked before the body is read
        bool quick;
    };
    /// What the server needs to know of a route once the header names it.
    RouteTraits traits(Verb verb, std::string_view path) const;

    /// Answers a complete request. Never throws.
    Reply handle(Request& request) const;
    /// Answers a request refused before it was complete (too large, malformed).
    Reply reject(Request& request, Errc errc) const;

    /// What the access log shows for the request: query values dropped, secret path parts hidden.
    std::string loggable(const Request& request) const;

private:
    static void assign_request_id(Request& request);
    Reply route(Request& request) const;
    Reply call_api(Request& request) const;
    Reply finish(const Request& request, Reply reply) const;

    const Router& router_;
    Cors cors_;
    std::optional<StaticFiles> static_files_;
    AccessPolicy access_;
};

/// Paths answered with the JSON envelope: /api/… and /webauthn/…
bool is_api_path(std::string_view path);

}  // namespace negova::http
