#include "modules/tasa/tasa_routes.hpp"

#include "http/actor.hpp"
#include "modules/tasa/tasa_service.hpp"

namespace negova::modules::tasa {
namespace {

/// The rate record; with ?refresh=true, fetched anew first (once per organization and day).
http::Reply get(const http::Request& request, TasaService& tasas) {
    if (request.query_value("refresh") == "true") {
        const auto& actor = request.actor();
        const auto& alcance = actor.org_id.empty() ? "usuario:" + actor.user_id : actor.org_id;
        return http::ok(tasas.refresh_for(alcance), "Tasa actualizada");
    }
    auto record = tasas.current();
    if (record.is_null()) return http::ok(nullptr, "No hay tasas registradas");
    return http::ok(std::move(record));
}

http::Reply historica(const http::Request& request, TasaService& tasas) {
    const auto fecha = request.query_value("fecha");
    if (!fecha || fecha->empty()) {
        throw http::ApiError(http::Errc::invalid_input, "Indica la fecha (AAAA-MM-DD)",
                             boost::json::object{{"reason", "fecha_requerida"}});
    }
    return http::ok(tasas.on_date(std::string(*fecha)));
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    // Handlers reach the service through ctx at call time: App sets ctx.tasa before serving.
    router.add_all(http::kApiRoot, {
        {http::Verb::get, "/tasa/", std::string(http::kSession), [&ctx](const http::Request& r) { return get(r, *ctx.tasa); }},
        {http::Verb::get, "/tasa/historica", std::string(http::kSession), [&ctx](const http::Request& r) { return historica(r, *ctx.tasa); }},
    });
}

}  // namespace negova::modules::tasa
