#include "modules/health/health_routes.hpp"

#include "http/log.hpp"
#include "modules/health/health_repo.hpp"

namespace negova::modules::health {
namespace {

/// Proves the store answers; a store that does not is a 503 with the detail in the log only.
http::Reply estado(const http::Request& request, Context& ctx) {
    try {
        ping(ctx.db);
    } catch (const std::exception& e) {
        log::error("solicitud " + request.request_id + ": la base de datos no responde: " + e.what());
        throw http::ApiError(http::Errc::unavailable);
    }
    return http::ok(boost::json::object{
        {"status", "ok"},
        {"version", ctx.version},
        {"database", db::kind_name(ctx.db.kind())},
        // Links and QR codes for people outside (product pages) are built on it; empty: unset.
        {"public_url", ctx.auth.public_url},
    });
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    router.add_all(http::kApiRoot, {
        http::quick({http::Verb::get, "/health", std::string(http::kPublic),
                     [&ctx](const http::Request& r) { return estado(r, ctx); }}),
    });
}

}  // namespace negova::modules::health
