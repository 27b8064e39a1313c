#include "modules/ventas/ventas_routes.hpp"

#include "http/json_io.hpp"
#include "modules/route_binding.hpp"
#include "modules/ventas/ventas_service.hpp"

namespace negova::modules::ventas {
namespace {

using http::Reply;
using http::Request;

Reply get_config(const Request& req, Context& ctx) { return http::ok(VentasService(ctx).config(req.actor())); }

Reply update_config(const Request& req, Context& ctx) {
    const auto& body = http::object_body(req, "Envía la configuración como un objeto JSON");
    return http::ok(VentasService(ctx).update_config(req.actor(), body), "Configuración guardada");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {Verb::get, "/ventas/configuracion", std::string(http::kSession), bind(get_config)},
        {Verb::put, "/ventas/configuracion", "sales.update", bind(update_config)},
    });
}

}  // namespace negova::modules::ventas
