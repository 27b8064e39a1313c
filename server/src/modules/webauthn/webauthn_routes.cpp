/*
 * HTTP handlers for the passkey endpoints. Each handler decodes the request JSON into raw bytes
 * from base64url, calls WebAuthnService, and shapes the reply. Any structural problem throws
 * malformed(), a bad_request with reason "malformed". party works out the relying-party id and
 * allowed origins again for every request. register_routes binds six routes: registration, listing
 * and removal need a session, while the two sign-in routes are public, and login_verify ends by
 * issuing a signed-in reply.
 */
#include "modules/webauthn/webauthn_routes.hpp"

#include "common/json_text.hpp"
#include "modules/auth/accounts_service.hpp"
#include "modules/auth/sessions.hpp"
#include "modules/route_binding.hpp"
#include "modules/webauthn/base64url.hpp"
#include "modules/webauthn/webauthn_service.hpp"

#include <boost/json/parse.hpp>

namespace negova::modules::webauthn {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;
using http::Reply;
using http::Request;

// The configured public URL takes precedence, and the Host header is used only when it is unset or
// unusable.
RelyingParty party(const Request& req, const Context& ctx) { return relying_party(ctx.auth.public_url, req.header("Host")); }

ApiError malformed() {
    return ApiError(Errc::bad_request, "La credencial enviada está mal formada", json::object{{"reason", "malformed"}});
}

const json::object& object_member(const json::value& value, std::string_view name) {
    const auto* object = value.if_object();
    const auto* member = object ? object->if_contains(name) : nullptr;
    if (!member || !member->is_object()) throw malformed();
    return member->get_object();
}

// An absent or null member gives nullopt. A present member that is not a string, or does not
// decode, is malformed. This lets userHandle be optional.
std::optional<std::string> binary(const json::object& object, std::string_view name) {
    const auto* member = object.if_contains(name);
    if (!member || member->is_null()) return std::nullopt;
    if (!member->is_string()) throw malformed();
    auto decoded = base64url_decode(member->get_string());
    if (!decoded) throw malformed();
    return decoded;
}

std::string required_binary(const json::object& object, std::string_view name) {
    auto value = binary(object, name);
    // A member that decodes to zero bytes is also refused.
    if (!value || value->empty()) throw malformed();
    return std::move(*value);
}

// The credential as the screen sends it: `id` and `rawId` name the same credential.
std::string credential_id(const Request& req) {
    // The body must be a JSON object.
    const auto* body = req.json.if_object();
    if (!body) throw malformed();
    const auto raw = required_binary(*body, "rawId");
    const auto* type = body->if_contains("type");
    if (!type || !type->is_string() || type->get_string() != "public-key") throw malformed();
    // id is optional, but when present it must decode to exactly the rawId bytes.
    if (const auto id = binary(*body, "id"); id && *id != raw) throw malformed();
    return raw;
}

// Options travel in the envelope's `data` and, as the passkey screens read them, in `publicKey`.
Reply options_reply(json::object options) {
    auto reply = http::ok(options);
    // The envelope built by http::ok is parsed back, so the options can be added again under
    // publicKey.
    auto body = json::parse(reply.body).as_object();
    body["publicKey"] = std::move(options);
    reply.body = common::json_text(body);
    // Challenge-bearing replies must not be cached.
    reply.set_header("Cache-Control", "no-store");
    return reply;
}

Reply register_options(const Request& req, Context& ctx) {
    const auto profile = auth::Accounts(ctx).profile(req.actor());
    const Person person{req.actor().user_id, std::string(profile.at("email").as_string()),
                        std::string(profile.at("first_name").as_string())};
    return options_reply(WebAuthnService(ctx.db).register_options(person, party(req, ctx)));
}

Reply register_verify(const Request& req, Context& ctx) {
    // The credential fields are checked before the response member is read, so a wrong type or id
    // fails first.
    const auto raw_id = credential_id(req);
    const auto& response = object_member(req.json, "response");
    WebAuthnService(ctx.db).register_verify(
        req.actor().user_id,
        {raw_id, required_binary(response, "clientDataJSON"), required_binary(response, "attestationObject")},
        party(req, ctx));
    return http::ok(json::object{{"status", "ok"}}, "Passkey creada correctamente");
}

Reply list(const Request& req, Context& ctx) { return http::ok(WebAuthnService(ctx.db).list(req.actor().user_id)); }

Reply remove(const Request& req, Context& ctx) {
    WebAuthnService(ctx.db).remove(req.actor().user_id, req.param("id"));
    return http::ok(json::object{{"status", "deleted"}}, "Credencial eliminada correctamente");
}

// An unknown or malformed e-mail gets the same answer as no e-mail: nothing tells them apart.
Reply login_options(const Request& req, Context& ctx) {
    // user_id stays empty unless a non-empty string e-mail matches an account.
    std::optional<std::string> user_id;
    const auto* body = req.json.if_object();
    const auto* email = body ? body->if_contains("email") : nullptr;
    if (email && email->is_string() && !email->get_string().empty()) {
        if (const auto user = auth::find_user_by_email(ctx.db, email->get_string())) user_id = user->user_id;
    }
    return options_reply(WebAuthnService(ctx.db).login_options(user_id, party(req, ctx)));
}

Reply login_verify(const Request& req, Context& ctx) {
    const auto raw_id = credential_id(req);
    const auto& response = object_member(req.json, "response");
    const auto user_id = WebAuthnService(ctx.db).login_verify(
        {raw_id, required_binary(response, "clientDataJSON"), required_binary(response, "authenticatorData"),
         required_binary(response, "signature"), binary(response, "userHandle")},
        party(req, ctx));
    // An Actor with only user_id set is enough to read the profile of the user who just signed in.
    http::Actor who;
    who.user_id = user_id;
    json::object data{{"user", auth::Accounts(ctx).profile(who)}};
    return auth::signed_in_reply(ctx, req, user_id, std::move(data), "¡Bienvenido de vuelta!");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    // The two access levels used in the table below.
    const std::string pub(http::kPublic), session(http::kSession);
    const auto bind = binder(ctx);
    router.add_all("", {
        {Verb::post, "/webauthn/register/options", session, bind(register_options)},
        {Verb::post, "/webauthn/register/verify", session, bind(register_verify)},
        {Verb::get, "/webauthn/credentials", session, bind(list)},
        {Verb::delete_, "/webauthn/credentials/{id}", session, bind(remove)},
        {Verb::post, "/webauthn/login/options", pub, bind(login_options)},
        {Verb::post, "/webauthn/login/verify", pub, bind(login_verify)},
    });
}

}  // namespace negova::modules::webauthn
