/*
 * Binds the cash-session endpoints under the API root to CajasService. Each handler builds a fresh
 * service over the shared Context and passes it the request's actor with the body, a path
 * parameter or query text. It then wraps the result with http::ok. The handlers pass query values
 * through untouched, leaving the parsing of ids, amounts, days and paging to the service.
 */
#include "modules/cajas/cajas_routes.hpp"

#include "common/time.hpp"
#include "http/json_io.hpp"
#include "modules/cajas/cajas_service.hpp"
#include "modules/route_binding.hpp"

namespace negova::modules::cajas {
namespace {

namespace json = boost::json;
using http::Reply;
using http::Request;

// Every POST handler takes its body through here, with the Spanish message used for a body that is
// not an object.
const json::object& sent(const Request& req) { return http::object_body(req, "Envía los datos de la caja como un objeto JSON"); }

// A warehouse_id missing from the query becomes empty text, which the service refuses; it does not
// fall back to the organization-wide session.
Reply session_activa(const Request& req, Context& ctx) {
    return http::ok(CajasService(ctx).active(req.actor(), req.query_value("warehouse_id").value_or("")));
}

Reply session_activa_org(const Request& req, Context& ctx) { return http::ok(CajasService(ctx).active_org(req.actor())); }

// Answers with status 201 and the new session record.
Reply apertura(const Request& req, Context& ctx) {
    return http::ok(CajasService(ctx).open(req.actor(), sent(req), common::now()),
                    "Caja abierta exitosamente. Turno iniciado.", nullptr, 201);
}

// Income and expense share one service call, and the kind text decides which list of the session
// the movement joins.
Reply ingreso(const Request& req, Context& ctx) {
    return http::ok(CajasService(ctx).add_movement(req.actor(), sent(req), "ingreso"), "Ingreso/Abono registrado exitosamente.");
}

Reply egreso(const Request& req, Context& ctx) {
    return http::ok(CajasService(ctx).add_movement(req.actor(), sent(req), "egreso"), "Egreso registrado exitosamente.");
}

Reply resumen_cierre(const Request& req, Context& ctx) {
    return http::ok(CajasService(ctx).closing_summary(req.actor(), req.param("sessionId")));
}

Reply cierre(const Request& req, Context& ctx) {
    return http::ok(CajasService(ctx).close(req.actor(), sent(req), common::now()),
                    "Caja cerrada y turno finalizado correctamente.");
}

// The query values stay optional text here; the service parses page, per_page and the desde/hasta
// days and throws on malformed ones.
Reply historial(const Request& req, Context& ctx) {
    auto [data, meta] = CajasService(ctx).history(
        req.actor(), {.page = req.query_value("page"),
                      .per_page = req.query_value("per_page"),
                      .warehouse_id = req.query_value("warehouse_id"),
                      .desde = req.query_value("desde"),
                      .hasta = req.query_value("hasta")});
    return http::ok(std::move(data), {}, std::move(meta));
}

Reply food_sesiones(const Request& req, Context& ctx) {
    auto [data, meta] = CajasService(ctx).food_sessions(req.actor(), req.query_value("page"), req.query_value("per_page"));
    return http::ok(std::move(data), {}, std::move(meta));
}

// Answers no data, only the message, once the service has deleted the shift.
Reply eliminar_food_sesion(const Request& req, Context& ctx) {
    CajasService(ctx).remove_food_session(req.actor(), req.param("id"));
    return http::ok(nullptr, "Turno eliminado");
}

}  // namespace

// The third member of each entry is the requirement for the route: reads carry http::kSession,
// while opening, movements and closing carry sales.create, and deletion carries sales.delete.
void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const std::string session(http::kSession);
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {Verb::get, "/cajas/session-activa", session, bind(session_activa)},
        {Verb::get, "/cajas/session-activa-org", session, bind(session_activa_org)},
        {Verb::post, "/cajas/apertura", "sales.create", bind(apertura)},
        {Verb::post, "/cajas/ingreso", "sales.create", bind(ingreso)},
        {Verb::post, "/cajas/egreso", "sales.create", bind(egreso)},
        {Verb::get, "/cajas/resumen-cierre/{sessionId}", session, bind(resumen_cierre)},
        {Verb::post, "/cajas/cierre", "sales.create", bind(cierre)},
        {Verb::get, "/cajas/historial", session, bind(historial)},
        {Verb::get, "/cajas/food-sesiones", session, bind(food_sesiones)},
        {Verb::delete_, "/cajas/food-sesiones/{id}", "sales.delete", bind(eliminar_food_sesion)},
    });
}

}  // namespace negova::modules::cajas
