/*
 * Binds the stock-entry endpoints to PedidosService. Listing needs only a session, while creating
 * and deleting need the products.create and products.delete permissions.
 */
#include "modules/pedidos/pedidos_routes.hpp"

#include "http/json_io.hpp"
#include "modules/pedidos/pedidos_service.hpp"
#include "modules/route_binding.hpp"

namespace negova::modules::pedidos {
namespace {

using http::Reply;
using http::Request;

Reply list(const Request& req, Context& ctx) {
    // A missing product_id query becomes an empty string, which the service refuses with a
    // ValidationError.
    return http::ok(PedidosService(ctx).list(req.actor(), req.query_value("product_id").value_or("")));
}

Reply create(const Request& req, Context& ctx) {
    const auto& body = http::object_body(req, "Envía la entrada como un objeto JSON");
    return http::ok(PedidosService(ctx).create(req.actor(), body), "Entrada registrada");
}

Reply remove(const Request& req, Context& ctx) {
    PedidosService(ctx).remove(req.actor(), req.param("id"));
    // Deletion has no data to return, only the message.
    return http::ok(nullptr, "Entrada eliminada");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {Verb::get, "/pedidos/", std::string(http::kSession), bind(list)},
        {Verb::post, "/pedidos/", "products.create", bind(create)},
        {Verb::delete_, "/pedidos/{id}", "products.delete", bind(remove)},
    });
}

}  // namespace negova::modules::pedidos
