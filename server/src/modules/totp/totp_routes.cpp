/*
 * Binds the /totp endpoints to TotpService. Each handler reads the JSON body, builds a service
 * over the context's database and secret box, and calls one service method with the signed-in
 * person's user_id. Refusals come as ApiError from the body reader or the service, and successes
 * wrap the service's record with a message.
 */
#include "modules/totp/totp_routes.hpp"

#include "http/json_io.hpp"
#include "modules/auth/accounts_service.hpp"
#include "modules/route_binding.hpp"
#include "modules/totp/totp_service.hpp"

#include <boost/json/array.hpp>

namespace negova::modules::totp {
namespace {

namespace json = boost::json;
using http::Reply;
using http::Request;

// Returns nothing when 'options' is absent or null, so the service keeps the stored sections; an
// empty list is a real value and clears them. A non-array, or any element that is not a string, is
// refused.
std::optional<std::vector<std::string>> sections(const Request& req) {
    const auto* object = req.json.if_object();
    const auto* options = object ? object->if_contains("options") : nullptr;
    if (!options || options->is_null()) return std::nullopt;
    if (!options->is_array()) {
        throw http::ApiError(http::Errc::invalid_input, "El campo 'options' debe ser una lista", json::object{{"field", "options"}});
    }
    std::vector<std::string> out;
    for (const auto& v : options->as_array()) {
        if (!v.is_string()) {
            throw http::ApiError(http::Errc::invalid_input, "El campo 'options' debe ser una lista de textos",
                                 json::object{{"field", "options"}});
        }
        out.emplace_back(v.as_string());
    }
    return out;
}

// A new service per request; without a loaded secret box no stored secret can be sealed or opened,
// so this is raised as a logic error rather than an input error.
TotpService service(Context& ctx) {
    if (!ctx.auth.secret_box) throw std::logic_error("la clave de secretos no está cargada");
    return TotpService(ctx.db, *ctx.auth.secret_box);
}

Reply setup(const Request& req, Context& ctx) {
    // The account label in the otpauth address is the email from the person's profile.
    const auto email = auth::Accounts(ctx).profile(req.actor()).at("email").as_string();
    return http::ok(service(ctx).setup(req.actor().user_id, email));
}

// The screen echoes `secret` too; only the stored pending secret counts.
Reply verify_setup(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    service(ctx).verify_setup(req.actor().user_id, body.text("code"));
    return http::ok(nullptr, "Autenticador 2FA activado con éxito");
}

Reply verify(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    return http::ok(service(ctx).verify(req.actor().user_id, body.text("code")), "Acceso desbloqueado");
}

Reply status(const Request& req, Context& ctx) { return http::ok(service(ctx).status(req.actor().user_id)); }

Reply disable(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    service(ctx).disable(req.actor().user_id, body.text("code"));
    return http::ok(nullptr, "Autenticación en dos pasos desactivada.");
}

Reply toggle_employee_mode(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // The code is optional here because the service asks for one only when the change weakens
    // employee mode.
    const bool enabled = body.boolean("enabled");
    auto record = service(ctx).toggle_employee_mode(req.actor().user_id, enabled, body.optional_text("code"),
                                                           sections(req));
    return http::ok(std::move(record), enabled ? "Modo Empleado activado." : "Modo Empleado desactivado.");
}

Reply set_duration(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    // As with employee mode, the code is optional because it is needed only while employee mode is
    // on.
    return http::ok(service(ctx).set_duration(req.actor().user_id, body.integer("duration_minutes"),
                                                     body.optional_text("code")),
                    "Duración de desbloqueo actualizada.");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const std::string session(http::kSession);
    const auto bind = binder(ctx);
    // Every route requires a session; disable is DELETE, status GET, and the rest POST.
    router.add_all(http::kApiRoot, {
        {Verb::post, "/totp/setup", session, bind(setup)},
        {Verb::post, "/totp/verify-setup", session, bind(verify_setup)},
        {Verb::post, "/totp/verify", session, bind(verify)},
        {Verb::post, "/totp/toggle-employee-mode", session, bind(toggle_employee_mode)},
        {Verb::get, "/totp/status", session, bind(status)},
        {Verb::delete_, "/totp/disable", session, bind(disable)},
        {Verb::post, "/totp/duration", session, bind(set_duration)},
    });
}

}  // namespace negova::modules::totp
