/*
 * Binds the exchange-rate endpoints to the router. The two reads go straight to TasaService. The
 * four repricing endpoints build a Repricing over the shared Context on each request. Reads need
 * only a session, while changing prices or sync settings needs the "products.update" permission.
 * Each handler wraps the answer in an ok reply with a Spanish message, and refusals travel up as
 * http::ApiError thrown from below.
 */
#include "modules/tasa/tasa_routes.hpp"

#include "http/actor.hpp"
#include "http/json_io.hpp"
#include "modules/route_binding.hpp"
#include "modules/tasa/repricing.hpp"
#include "modules/tasa/tasa_service.hpp"

namespace negova::modules::tasa {
namespace {

/// The rate record; with ?refresh=true, fetched anew first (once per organization and day).
http::Reply get(const http::Request& request, TasaService& tasas) {
    if (request.query_value("refresh") == "true") {
        const auto& actor = request.actor();
        // The daily refresh allowance is keyed by this scope: the caller's organization, or
        // "usuario:" plus the user id when the actor has none. A user without an organization
        // therefore gets an allowance of their own instead of sharing an empty key.
        const auto& alcance = actor.org_id.empty() ? "usuario:" + actor.user_id : actor.org_id;
        return http::ok(tasas.refresh_for(alcance), "Tasa actualizada");
    }
    auto record = tasas.current();
    // No record at all is still a 200 with null data, not a 404; only the dated lookup answers
    // 404.
    if (record.is_null()) return http::ok(nullptr, "No hay tasas registradas");
    return http::ok(std::move(record));
}

http::Reply historica(const http::Request& request, TasaService& tasas) {
    const auto fecha = request.query_value("fecha");
    // An absent parameter and a bare "?fecha=" are both refused here, before the service's format
    // check, with reason fecha_requerida.
    if (!fecha || fecha->empty()) {
        throw http::ApiError(http::Errc::invalid_input, "Indica la fecha (AAAA-MM-DD)",
                             boost::json::object{{"reason", "fecha_requerida"}});
    }
    return http::ok(tasas.on_date(std::string(*fecha)));
}

// Truncated to milliseconds to match common::Instant. Each handler reads the clock once and hands
// that instant to Repricing.
common::Instant now() { return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

http::Reply update_prices(const http::Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // Without warehouse_id, the literal "all" is passed so every warehouse is repriced.
    const auto warehouse = body.optional_text("warehouse_id").value_or("all");
    return http::ok(Repricing(ctx).update_prices(req.actor(), body.text("tasa"), warehouse, now()),
                    "Precios actualizados");
}

http::Reply auto_sync_settings(const http::Request& req, Context& ctx) {
    return http::ok(Repricing(ctx).settings(req.actor()));
}

http::Reply save_auto_sync_settings(const http::Request& req, Context& ctx) {
    const auto& body = http::object_body(req, "Envía la configuración como un objeto JSON");
    return http::ok(Repricing(ctx).save_settings(req.actor(), body, now()), "Configuración guardada");
}

http::Reply trigger_auto_sync(const http::Request& req, Context& ctx) {
    return http::ok(Repricing(ctx).trigger(req.actor(), now()), "Sincronización completada");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    // Handlers reach the service through ctx at call time: App sets ctx.tasa before serving.
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {http::Verb::get, "/tasa/", std::string(http::kSession), [&ctx](const http::Request& r) { return get(r, *ctx.tasa); }},
        {http::Verb::get, "/tasa/historica", std::string(http::kSession), [&ctx](const http::Request& r) { return historica(r, *ctx.tasa); }},
        {http::Verb::post, "/tasa/actualizar_precios", "products.update", bind(update_prices)},
        {http::Verb::get, "/tasa/auto_sync_settings", std::string(http::kSession), bind(auto_sync_settings)},
        {http::Verb::post, "/tasa/auto_sync_settings", "products.update", bind(save_auto_sync_settings)},
        {http::Verb::post, "/tasa/trigger_auto_sync", "products.update", bind(trigger_auto_sync)},
    });
}

}  // namespace negova::modules::tasa
