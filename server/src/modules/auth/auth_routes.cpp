/*
 * Exposes the sign-up, sign-in, session, password-reset, profile and account-deletion HTTP
 * endpoints on top of the Accounts service and the session helpers. Each handler reads its input
 * through a JsonReader, the query or a path parameter, calls one Accounts method or session
 * function, and wraps the result with http::ok and a user-facing Spanish message. Refusals are not
 * built here: they arrive as exceptions thrown by the service or session layer. Registration,
 * login and partner provisioning all finish through signed_in_reply, and logout, revoking the
 * current session and account deletion clear the session cookie on the reply. A password reset
 * takes three calls in order: forgot-password mails a code, reset-password-verify swaps the code
 * for a short-lived grant, and reset-password consumes that grant.
 */
#include "modules/auth/auth_routes.hpp"

#include "http/cookies.hpp"
#include "http/json_io.hpp"
#include "modules/auth/accounts_service.hpp"
#include "modules/auth/sessions.hpp"
#include "modules/route_binding.hpp"

namespace negova::modules::auth {
namespace {

namespace json = boost::json;
using http::Reply;
using http::Request;

/// The reset grant rides in this cookie (browsers) and in `reset_token` (desktop host).
constexpr std::string_view kResetCookie = "negova_reset";
// 600 seconds is 10 minutes. reset_password_verify uses the same constant for the cookie's max age
// and for the `expires_in` value in the body, so the two lifetimes a client sees always agree.
constexpr std::chrono::seconds kResetCookieAge{600};

http::CookieSpec reset_cookie(const Context& ctx, std::string value, std::chrono::seconds age) {
    return {std::string(kResetCookie), std::move(value), age, std::string(http::kApiRoot) + "/auth",
            ctx.auth.public_url.starts_with("https://")};
}

// Missing optional fields become "" so RegisterInput always holds plain strings. Whether an empty
// value is accepted is up to the service: the service tests show that an empty selected_plan is
// refused unless an invitation token is present.
std::string text_or_empty(const http::JsonReader& body, std::string_view field) {
    return body.optional_text(field).value_or("");
}

// Required fields use body.text and the optional ones use text_or_empty. The remote address goes
// along so the service can count mail per client address.
Reply registrar(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    RegisterInput in{body.text("first_name"), body.text("email"), body.text("phone"), body.text("password"),
                     text_or_empty(body, "selected_plan"), text_or_empty(body, "billing_cycle"),
                     text_or_empty(body, "invitation_token"), text_or_empty(body, "referral_code"),
                     req.remote_address};
    // Only the signed_in flag decides the branch. The service tests show it set for an accepted
    // invitation, while a plain sign-up stays unverified and gets a code by mail.
    auto done = Accounts(ctx).register_account(in);
    if (done.signed_in) {
        // signed_in_reply builds the reply, and its status is then overwritten so both branches
        // answer 201.
        auto reply = signed_in_reply(ctx, req, done.user_id, std::move(done.data), "¡Bienvenidx!");
        reply.status = 201;
        return reply;
    }
    return http::ok(std::move(done.data), "¡Registro exitoso! Revisa tu correo para verificar tu cuenta.", nullptr, 201);
}

Reply verify_email(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    return http::ok(Accounts(ctx).verify_email(body.text("email"), body.text("code")), "¡Cuenta verificada exitosamente!");
}

// The reply is the same whether the address exists, is already verified or gets a new code, so it
// never tells the caller which case applied. The service tests show that none of those cases sends
// mail.
Reply resend_verification(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    Accounts(ctx).resend_verification(body.text("email"), {req.remote_address});
    return http::ok(nullptr, "Si la cuenta existe y no está verificada, enviamos un nuevo código.");
}

// Bad credentials, unverified accounts and throttling all throw inside sign_in. Only a successful
// sign-in reaches signed_in_reply.
Reply login(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    auto [user_id, data] = Accounts(ctx).sign_in(body.text("email"), body.text("password"), {req.remote_address});
    return signed_in_reply(ctx, req, user_id, std::move(data), "Sesión iniciada");
}

// This ends only the caller's own session, identified by the actor's user id and session id. The
// boolean result is ignored, so the reply and the cleared cookie come back either way.
Reply logout(const Request& req, Context& ctx) {
    revoke_session(ctx.db, req.actor().user_id, req.actor().session_id);
    auto reply = http::ok(nullptr, "Sesión cerrada");
    clear_session_cookie(ctx, reply);
    return reply;
}

// no-store keeps browsers and proxies from caching the per-user session record.
Reply me(const Request& req, Context& ctx) {
    auto reply = http::ok(Accounts(ctx).session_record(req.actor()));
    reply.set_header("Cache-Control", "no-store");
    return reply;
}

// A missing device_id query value is passed on as "", not refused.
Reply pwa_ack_version_state(const Request& req, Context& ctx) {
    return http::ok(Accounts(ctx).pwa_ack_state(req.actor(), req.query_value("device_id").value_or("")));
}

Reply pwa_ack_version(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    return http::ok(Accounts(ctx).ack_pwa_version(req.actor(), body.text("device_id"), body.text("sw_version")));
}

// The answer is the same for unknown addresses. The service tests show that such a call still
// counts toward the per-client mail limit.
Reply forgot_password(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    Accounts(ctx).forgot_password(body.text("email"), {req.remote_address});
    return http::ok(nullptr, "Si el correo está registrado, te enviamos un código de verificación.");
}

// The grant goes out twice, in the JSON body as reset_token for clients that read it and as a
// cookie for browsers. Either one can be sent back to reset_password.
Reply reset_password_verify(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    auto grant = Accounts(ctx).verify_reset_code(body.text("email"), body.text("code"));
    auto reply = http::ok(json::object{{"reset_token", grant}, {"expires_in", kResetCookieAge.count()}},
                          "Código verificado correctamente.");
    http::add_cookie(reply, reset_cookie(ctx, std::move(grant), kResetCookieAge));
    // The body carries the grant itself, so the reply must not be cached.
    reply.set_header("Cache-Control", "no-store");
    return reply;
}

// A reset_token in the body wins. Only when it is absent or empty does the cookie supply the
// grant, and when both are empty the service refuses with reason "reset_grant".
Reply reset_password(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    auto grant = body.optional_text("reset_token").value_or("");
    if (grant.empty()) grant = std::string(http::cookie_value(req, kResetCookie).value_or(""));
    Accounts(ctx).reset_password(body.text("email"), body.text("password"), body.text("confirm_password"), grant);
    auto reply = http::ok(nullptr, "Contraseña restablecida exitosamente.");
    // This is reached only if reset_password did not throw. A refused attempt, such as a
    // confirmation mismatch, therefore keeps the cookie for a retry within its lifetime, while
    // success expires it at once.
    http::add_cookie(reply, reset_cookie(ctx, "", std::chrono::seconds(0)));
    return reply;
}

Reply onboarding_complete(const Request& req, Context& ctx) {
    return http::ok(Accounts(ctx).complete_onboarding(req.actor()));
}

Reply get_sessions(const Request& req, Context& ctx) { return http::ok(Accounts(ctx).list_sessions(req.actor())); }

// revoke_session is scoped to the actor's user id. An id belonging to another user is therefore
// indistinguishable from an unknown one, and both end in 404.
Reply revoke_one_session(const Request& req, Context& ctx) {
    const auto& actor = req.actor();
    const auto& id = req.param("id");
    if (!revoke_session(ctx.db, actor.user_id, id)) throw http::ApiError(http::Errc::not_found, "Sesión no encontrada");
    const bool current = id == actor.session_id;
    auto reply = http::ok(json::object{{"session_id", id}, {"revoked", true}, {"is_current", current}},
                          current ? "Sesión actual cerrada correctamente" : "Sesión remota revocada correctamente");
    // The cookie is cleared only when the revoked id is the caller's own session, because a remote
    // revocation must leave this browser signed in.
    if (current) clear_session_cookie(ctx, reply);
    return reply;
}

Reply revoke_other_sessions_handler(const Request& req, Context& ctx) {
    const auto& actor = req.actor();
    // Every session of the user except the current one is revoked. The count of revoked rows goes
    // back as "revoked" and may be 0.
    const auto count = revoke_other_sessions(ctx.db, actor.user_id, actor.session_id);
    return http::ok(json::object{{"revoked", count}}, "Se han cerrado las demás sesiones de forma remota");
}

// This route is public. The partner token in the body is the only credential, and success ends
// through the same signed_in_reply path as login.
Reply provision(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    auto [user_id, data] = Accounts(ctx).partner_sign_in(body.text("token"));
    return signed_in_reply(ctx, req, user_id, std::move(data), "Acceso concedido");
}

Reply get_profile(const Request& req, Context& ctx) { return http::ok(Accounts(ctx).profile(req.actor())); }

Reply update_profile(const Request& req, Context& ctx) {
    return http::ok(Accounts(ctx).update_profile(req.actor(), req.json), "Perfil actualizado");
}

// The body fields are named "actual", "nueva" and "confirmar". Checking the current password, the
// strength and the match is left to the service.
Reply change_password(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    Accounts(ctx).change_password(req.actor(), body.text("actual"), body.text("nueva"), body.text("confirmar"));
    return http::ok(nullptr, "Contraseña cambiada exitosamente");
}

Reply get_ui_prefs(const Request& req, Context& ctx) { return http::ok(Accounts(ctx).ui_prefs(req.actor())); }

Reply update_ui_prefs(const Request& req, Context& ctx) {
    return http::ok(Accounts(ctx).update_ui_prefs(req.actor(), req.json), "Preferencias guardadas");
}

// The password is re-checked by the service (a wrong one gives 403 "wrong_password" in the tests).
// Only after a successful deletion is the session cookie cleared.
Reply delete_account(const Request& req, Context& ctx) {
    const http::JsonReader body(req.json);
    Accounts(ctx).delete_account(req.actor(), body.text("password"));
    auto reply = http::ok(nullptr, "Tu cuenta ha sido eliminada permanentemente. Lamentamos verte partir.");
    clear_session_cookie(ctx, reply);
    return reply;
}

}  // namespace

// Every path is mounted under http::kApiRoot. pub routes need no credential, while session routes
// need one; the handlers that call req.actor() are all on session routes.
void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const std::string pub(http::kPublic), session(http::kSession);
    const auto bind = binder(ctx);
    // "/auth/sessions/others" also fits the "/auth/sessions/{id}" pattern, so the literal route is
    // added first. The same path can carry different verbs, as with GET and POST on
    // pwa-ack-version and GET and PUT on the profile routes.
    router.add_all(http::kApiRoot, {
        {Verb::post, "/auth/register", pub, bind(registrar)},
        {Verb::post, "/auth/verify-email", pub, bind(verify_email)},
        {Verb::post, "/auth/resend-verification", pub, bind(resend_verification)},
        {Verb::post, "/auth/login", pub, bind(login)},
        {Verb::post, "/auth/logout", session, bind(logout)},
        http::quick({Verb::get, "/auth/me", session, bind(me)}),
        {Verb::get, "/auth/pwa-ack-version", session, bind(pwa_ack_version_state)},
        {Verb::post, "/auth/pwa-ack-version", session, bind(pwa_ack_version)},
        {Verb::post, "/auth/forgot-password", pub, bind(forgot_password)},
        {Verb::post, "/auth/reset-password-verify", pub, bind(reset_password_verify)},
        {Verb::post, "/auth/reset-password", pub, bind(reset_password)},
        {Verb::post, "/auth/onboarding-complete", session, bind(onboarding_complete)},
        {Verb::get, "/auth/sessions", session, bind(get_sessions)},
        {Verb::delete_, "/auth/sessions/others", session, bind(revoke_other_sessions_handler)},
        {Verb::delete_, "/auth/sessions/{id}", session, bind(revoke_one_session)},
        {Verb::post, "/partner/provision", pub, bind(provision)},
        {Verb::get, "/profile/", session, bind(get_profile)},
        {Verb::put, "/profile/", session, bind(update_profile)},
        {Verb::post, "/profile/password", session, bind(change_password)},
        {Verb::get, "/profile/ui-prefs", session, bind(get_ui_prefs)},
        {Verb::put, "/profile/ui-prefs", session, bind(update_ui_prefs)},
        {Verb::post, "/account/delete", session, bind(delete_account)},
    });
}

}  // namespace negova::modules::auth
