#include "modules/food/estaciones_routes.hpp"

#include "modules/organization/organization_repo.hpp"
#include "modules/route_binding.hpp"

namespace negova::modules::food {
namespace {

using http::Reply;
using http::Request;

// Only the list for now: the product editor offers a dish's station from it. Stations are made
// by the restaurant setup; until it lands a restaurant has none and dishes use the central pass.
Reply list(const Request& req, Context& ctx) {
    const auto& org_id = req.actor().org_id;
    const auto stations = ctx.db.read_value([&](db::Tx& tx) {
        return organization::repo::places(tx, org_id, organization::repo::PlaceKind::estacion);
    });
    boost::json::array estaciones;
    for (const auto& s : stations) {
        estaciones.push_back(boost::json::object{{"_id", s.id}, {"nombre", s.name}, {"color", s.color}});
    }
    const bool several = estaciones.size() > 1;
    return http::ok(boost::json::object{{"estaciones", std::move(estaciones)}, {"has_multiple_stations", several}});
}

}  // namespace

void register_estaciones_routes(http::Router& router, Context& ctx) {
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {http::Verb::get, "/food/estaciones/", std::string(http::kSession), bind(list)},
    });
}

}  // namespace negova::modules::food
