/*
 * Binds the dashboard's HTTP endpoints to DashboardService, building a new service over the shared
 * Context for each request. All five routes require a session. "/dashboard/" and "/dashboard/home"
 * both answer the home summary.
 */
#include "modules/dashboard/dashboard_routes.hpp"

#include "http/json_io.hpp"
#include "modules/dashboard/dashboard_service.hpp"
#include "modules/route_binding.hpp"

namespace negova::modules::dashboard {
namespace {

using http::Reply;
using http::Request;

Reply home(const Request& req, Context& ctx) { return http::ok(DashboardService(ctx).home(req.actor())); }

Reply alertas(const Request& req, Context& ctx) {
    // The raw query value is passed on; the service treats missing, empty, "all", "null" and
    // "undefined" as every warehouse.
    return http::ok(DashboardService(ctx).alertas(req.actor(), req.query_value("warehouse_id")));
}

Reply switch_org(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    const auto org_id = body.text("organization_id");
    DashboardService(ctx).switch_org(req.actor(), org_id);
    // Echoes the chosen id with a confirmation message.
    return http::ok(boost::json::object{{"organization_id", org_id}}, "Negocio cambiado");
}

Reply pin_org(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // A missing organization_id is sent as empty text.
    auto pinned = DashboardService(ctx).pin_org(req.actor(), body.optional_text("organization_id").value_or(""));
    // The message follows what the service answers: a null default means none is pinned any more.
    const bool removed = pinned.at("default_organization_id").is_null();
    return http::ok(std::move(pinned), removed ? "Negocio predeterminado removido" : "Negocio predeterminado guardado");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const std::string session(http::kSession);
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {Verb::get, "/dashboard/", session, bind(home)},
        {Verb::get, "/dashboard/home", session, bind(home)},
        {Verb::get, "/dashboard/alertas/", session, bind(alertas)},
        {Verb::post, "/dashboard/switch-org", session, bind(switch_org)},
        {Verb::post, "/dashboard/pin-org", session, bind(pin_org)},
    });
}

}  // namespace negova::modules::dashboard
