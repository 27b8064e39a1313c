/*
 * Maps the warehouse and transfer routes under the API root onto AlmacenesService. Each handler
 * builds a fresh service over the shared Context, passes the request's actor together with the raw
 * path parameter, query values or body, and wraps the result with http::ok, adding a success
 * message on writes. In register_routes the third field of each route is either http::kSession or
 * a dotted name such as "warehouses.create".
 */
#include "modules/almacenes/almacenes_routes.hpp"

#include "http/json_io.hpp"
#include "modules/almacenes/almacenes_service.hpp"
#include "modules/route_binding.hpp"

namespace negova::modules::almacenes {
namespace {

namespace json = boost::json;
using http::Reply;
using http::Request;

// Every handler that takes a body reads it through here, so they all share one message for a body
// that is not a JSON object.
const json::object& sent_data(const Request& req) { return http::object_body(req, "Envía los datos como un objeto JSON"); }

Reply list(const Request& req, Context& ctx) { return http::ok(AlmacenesService(ctx).list(req.actor())); }

Reply get(const Request& req, Context& ctx) { return http::ok(AlmacenesService(ctx).get(req.actor(), req.param("id"))); }

Reply create(const Request& req, Context& ctx) {
    return http::ok(AlmacenesService(ctx).create(req.actor(), sent_data(req)), "Almacén creado");
}

Reply update(const Request& req, Context& ctx) {
    return http::ok(AlmacenesService(ctx).update(req.actor(), req.param("id"), sent_data(req)),
                    "Almacén actualizado correctamente");
}

Reply remove(const Request& req, Context& ctx) {
    AlmacenesService(ctx).remove(req.actor(), req.param("id"));
    // A delete answers with null data and only the message.
    return http::ok(nullptr, "Almacén eliminado");
}

Reply transfer_candidates(const Request& req, Context& ctx) {
    return http::ok(AlmacenesService(ctx).transfer_candidates(req.actor()));
}

Reply transferir_stock(const Request& req, Context& ctx) {
    return http::ok(AlmacenesService(ctx).transfer(req.actor(), sent_data(req)), "Transferencia realizada exitosamente");
}

Reply historial_transferencias(const Request& req, Context& ctx) {
    // A missing limit or skip reaches the service as an empty string, which it must interpret;
    // meta goes into the reply beside the data.
    auto [data, meta] = AlmacenesService(ctx).history(req.actor(), req.query_value("limit").value_or(""),
                                                     req.query_value("skip").value_or(""));
    return http::ok(std::move(data), {}, std::move(meta));
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const std::string session(http::kSession);
    const auto bind = binder(ctx);
    // The fixed GET paths have the same shape as "/almacenes/{id}" and are listed before it; the
    // transfer route is tied to "products.update" rather than a warehouses name.
    router.add_all(http::kApiRoot, {
        {Verb::get, "/almacenes/", session, bind(list)},
        {Verb::post, "/almacenes/", "warehouses.create", bind(create)},
        {Verb::get, "/almacenes/transfer-candidates", session, bind(transfer_candidates)},
        {Verb::get, "/almacenes/historial-transferencias", session, bind(historial_transferencias)},
        {Verb::post, "/almacenes/transferir", "products.update", bind(transferir_stock)},
        {Verb::get, "/almacenes/{id}", session, bind(get)},
        {Verb::put, "/almacenes/{id}", "warehouses.update", bind(update)},
        {Verb::delete_, "/almacenes/{id}", "warehouses.delete", bind(remove)},
    });
}

}  // namespace negova::modules::almacenes
