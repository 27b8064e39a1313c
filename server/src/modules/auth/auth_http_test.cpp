// Sign-in and sessions over a real socket: cookies and bearer tokens, the Origin check,
// permission keys, revocation and the session record, on SQLite and PostgreSQL.

#include "db/test_store.hpp"
#include "http/dispatcher.hpp"
#include "http/testing/test_client.hpp"
#include "http/testing/test_server.hpp"
#include "modules/auth/auth_routes.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/auth/sessions.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace negova::modules::auth {
namespace {

namespace json = boost::json;
using http::testing::Answer;
using testing::kPassword;

constexpr const char* kJson = "Content-Type: application/json\r\n";

// Each test gets a fresh store from StoreTest, then builds the auth routes plus one key-guarded
// route, a session resolver, a dispatcher with an Origin allow-list and a live test server. The
// optionals are emplaced in dependency order and declared in that order, so they are destroyed in
// reverse: server, dispatcher, resolver.
class AuthHttpTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // When StoreTest leaves no database for this parameter, setup stops here and every
        // optional stays empty; TearDown copes because it only stops a server that exists.
        if (!db) return;
        // The recording mailer is what lets tests fetch verification and reset codes through
        // mailer.last_code instead of reading mail.
        ctx.emplace(Context{*db, "test", testing::cheap_settings(), &mailer});
        // The auth routes are registered first; the products route below only exists to exercise a
        // permission key ("products.create") from RouteKeysFollowTheRole.
        register_routes(router, *ctx);
        // A write guarded by a key, as the business modules declare them.
        router.add({http::Verb::post, "/api/v1/productos/", "products.create",
                    [](const http::Request& r) { return http::ok(json::object{{"by", r.actor().user_id}}); }});
        // The resolver needs the store, and the AccessPolicy below keeps a pointer to it, so it
        // must be emplaced before the dispatcher and outlive it.
        resolver.emplace(*db);
        dispatcher.emplace(router, http::Cors({"negova://app"}), std::nullopt,
                           http::AccessPolicy{&*resolver, {"negova://app"}, db::one_read(*db)});
        // As the service runs /auth/me on SQLite: on the I/O thread, in one read.
        auto options = http::testing::TestServer::quick_options();
        options.quick_routes_inline = true;
        server.emplace(*dispatcher, options);
    }
    void TearDown() override {
        // The server is stopped before the store is torn down, so no request is still being
        // handled when the database goes away.
        if (server) server->stop();
        StoreTest::TearDown();
    }

    // `extra` is raw header lines, each ending in CRLF; a non-empty body adds the JSON content
    // type. Paths are relative to /api/v1, so call("GET", "/auth/me") requests /api/v1/auth/me.
    Answer call(std::string_view verb, std::string_view path, std::string_view body = {}, std::string extra = {}) {
        if (!body.empty()) extra += kJson;
        return http::testing::call(server->port(), verb, "/api/v1" + std::string(path), body, extra);
    }
    // boost::json::parse throws on a body that is not JSON, so a non-JSON answer fails the test
    // loudly instead of comparing garbage.
    static json::value body(const Answer& a) { return json::parse(a.body); }

    /// Signs in as a browser; answers the cookie header line to send back.
    std::string browser_login(const std::string& email, const std::string& password = kPassword) {
        // The JSON is built by concatenation, so e-mails and passwords passed here must not
        // contain quotes or backslashes.
        const auto a = call("POST", "/auth/login", R"({"email":")" + email + R"(","password":")" + password + R"("})");
        EXPECT_EQ(a.status, 200) << a.body;
        const auto set = std::string(a.header("Set-Cookie"));
        const auto start = set.find("negova_session=");
        EXPECT_NE(start, std::string::npos);
        // Keeps only name=value up to the first ';': "negova_session=abc; HttpOnly; Path=/"
        // becomes "Cookie: negova_session=abc\r\n".
        return "Cookie: " + set.substr(start, set.find(';', start) - start) + "\r\n";
    }
    std::string desktop_login(const std::string& email) {
        // The desktop client header switches the answer from a cookie to a bearer token in
        // data.bearer_token; the next two checks hold that contract.
        const auto a = call("POST", "/auth/login", R"({"email":")" + email + R"(","password":")" + kPassword + R"("})",
                            "X-Client-Type: desktop\r\n");
        EXPECT_EQ(a.status, 200) << a.body;
        EXPECT_TRUE(a.header("Set-Cookie").empty());
        return "Authorization: Bearer " + std::string(body(a).at("data").at("bearer_token").as_string()) + "\r\n";
    }
    void set_role(const std::string& email, const std::string& role) {
        // Changes the role on every membership of that person directly in the store; no new
        // sign-in is needed, because RouteKeysFollowTheRole reuses one bearer across all roles.
        db->write([&](db::Tx& tx) {
            tx.execute("UPDATE memberships SET role = $1 WHERE user_id = (SELECT _id FROM users WHERE email = $2)",
                       {role, email});
        });
    }

    testing::RecordingMailer mailer;
    std::optional<Context> ctx;
    http::Router router;
    std::optional<SessionResolver> resolver;
    std::optional<http::Dispatcher> dispatcher;
    std::optional<http::testing::TestServer> server;
};

TEST_P(AuthHttpTest, SignUpVerifySignInAndTheSessionRecord) {
    // The name has a double space and lower case, and the e-mail mixed case; the session record
    // later shows both normalized.
    const auto reg = call("POST", "/auth/register",
                          R"({"first_name":"luisa  fernanda","email":"Luisa@Example.com","phone":"04241234567",)"
                          R"("password":"Clave.Segura1","selected_plan":"food","billing_cycle":"monthly"})");
    ASSERT_EQ(reg.status, 201) << reg.body;
    EXPECT_EQ(body(reg).at("data").at("next"), "verify_email");
    // Without an invitation the e-mail is unproven, so registration answers "verify_email" and
    // sets no cookie.
    EXPECT_TRUE(reg.header("Set-Cookie").empty());

    // A digit in first_name is refused with 422, and data.field names the offending field.
    const auto bad = call("POST", "/auth/register", R"({"first_name":"Luisa1","email":"x@example.com","phone":"04241234567","password":"Clave.Segura1","selected_plan":"food"})");
    EXPECT_EQ(bad.status, 422);
    EXPECT_EQ(body(bad).at("data").at("field"), "first_name");

    const auto unverified = call("POST", "/auth/login", R"({"email":"luisa@example.com","password":"Clave.Segura1"})");
    EXPECT_EQ(unverified.status, 403);
    EXPECT_NE(std::string(body(unverified).at("message").as_string()).find("verific"), std::string::npos);
    // An unverified account gets 403 with a message mentioning verification and null data, i.e. no
    // reason key.
    EXPECT_TRUE(body(unverified).at("data").is_null());

    const auto verify = call("POST", "/auth/verify-email",
                             R"({"email":"luisa@example.com","code":")" + mailer.last_code("luisa@example.com") + R"("})");
    EXPECT_EQ(verify.status, 200) << verify.body;

    const auto login = call("POST", "/auth/login", R"({"email":"luisa@example.com","password":"Clave.Segura1"})");
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(body(login).at("data").at("next"), "welcome");
    const auto cookie = std::string(login.header("Set-Cookie"));
    for (const auto* attribute : {"HttpOnly", "SameSite=Lax", "Path=/"}) EXPECT_NE(cookie.find(attribute), std::string::npos);
    // No Secure attribute because the test server speaks plain HTTP; a Secure cookie would never
    // be sent back.
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "served over plain http";
    const auto session = "Cookie: " + cookie.substr(0, cookie.find(';')) + "\r\n";

    const auto me = body(call("GET", "/auth/me", {}, session)).at("data");
    EXPECT_EQ(me.at("user").at("first_name"), "Luisa Fernanda");
    EXPECT_EQ(me.at("user").at("email"), "luisa@example.com");
    EXPECT_EQ(me.at("role"), "owner");
    // The owner role carries the wildcard permission, and the modules list follows the selected
    // plan ("food").
    EXPECT_EQ(me.at("permissions"), json::array{"*"});
    EXPECT_EQ(me.at("organization").at("subscription_plan"), "food");
    EXPECT_EQ(me.at("modules"), json::array{"food"});
    EXPECT_EQ(me.at("organizations").as_array().size(), 1u);
    EXPECT_EQ(me.at("organizations").at(0).at("organization_id"), me.at("organization").at("_id"));
    EXPECT_EQ(me.at("user").at("default_organization_id"), me.at("organization").at("_id"));
    EXPECT_TRUE(me.at("warehouse_id").is_null());
    EXPECT_EQ(me.at("mesero_puede_cobrar"), false);
    EXPECT_EQ(me.at("cocina_puede_gestionar_stock"), false);
    // Browser sign-ins never expose the session as a bearer token in the body.
    EXPECT_FALSE(body(call("POST", "/auth/login", R"({"email":"luisa@example.com","password":"Clave.Segura1"})"))
                     .at("data")
                     .as_object()
                     .contains("bearer_token"));
}

TEST_P(AuthHttpTest, NoSessionIs401AndWrongCredentialsToo) {
    testing::verified_account(*ctx, mailer, "ana@example.com");
    struct Case { std::string extra; int status; };
    // Missing credentials, a malformed bearer, and well-shaped 43-character tokens that match no
    // session all get the same 401 message.
    const Case cases[] = {
        {"", 401},
        {"Authorization: Bearer nada\r\n", 401},
        {"Authorization: Bearer " + std::string(43, 'A') + "\r\n", 401},
        {"Cookie: negova_session=" + std::string(43, 'A') + "\r\n", 401},
    };
    for (const auto& c : cases) {
        const auto a = call("GET", "/auth/me", {}, c.extra);
        EXPECT_EQ(a.status, c.status) << c.extra;
        EXPECT_EQ(body(a).at("message"), "Debes iniciar sesión");
    }
    const auto wrong = call("POST", "/auth/login", R"({"email":"ana@example.com","password":"Mala.Clave9"})");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(body(wrong).at("message"), "Credenciales incorrectas");
    // With the first wrong attempt that makes three failures, after which even the right password
    // is answered 429 "slow_down", so throttling is checked before the password.
    for (int i = 0; i < 2; ++i) call("POST", "/auth/login", R"({"email":"ana@example.com","password":"Mala.Clave9"})");
    const auto slowed = call("POST", "/auth/login", R"({"email":"ana@example.com","password":"Clave.Segura1"})");
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(body(slowed).at("data").at("reason"), "slow_down");
}

TEST_P(AuthHttpTest, BearerAndCookieBothWorkAndRevocationEndsThemAtOnce) {
    testing::verified_account(*ctx, mailer, "dos@example.com");
    const auto cookie = browser_login("dos@example.com");
    const auto bearer = desktop_login("dos@example.com");
    EXPECT_EQ(call("GET", "/auth/me", {}, cookie).status, 200);
    EXPECT_EQ(call("GET", "/auth/me", {}, bearer).status, 200);

    // Listed through the cookie session, so is_current marks that one and other_id ends up as the
    // bearer session.
    const auto list = body(call("GET", "/auth/sessions", {}, cookie)).at("data").as_array();
    ASSERT_EQ(list.size(), 2u);
    std::string other_id;
    for (const auto& s : list) {
        if (!s.at("is_current").as_bool()) other_id = s.at("session_id").as_string();
    }
    ASSERT_FALSE(other_id.empty());
    // A cookie write from a browser needs an allowed Origin; the service's own page passes.
    // Revoking the bearer session ends it at once.
    EXPECT_EQ(call("DELETE", "/auth/sessions/" + other_id, {}, "Origin: http://127.0.0.1\r\n" + cookie).status, 200);
    EXPECT_EQ(call("GET", "/auth/me", {}, bearer).status, 401);
    // No Origin is accepted for cookie writes (see the non-browser case below), so this 404 comes
    // from the session already being gone.
    EXPECT_EQ(call("DELETE", "/auth/sessions/" + other_id, {}, cookie).status, 404);

    const auto out = call("POST", "/auth/logout", {}, cookie);
    EXPECT_EQ(out.status, 200);
    // Logout expires the cookie with Max-Age=0 and also ends the session on the server, as the
    // next 401 shows.
    EXPECT_NE(std::string(out.header("Set-Cookie")).find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(call("GET", "/auth/me", {}, cookie).status, 401);
}

TEST_P(AuthHttpTest, CookieWritesFromAForeignOriginAreRefused) {
    testing::verified_account(*ctx, mailer, "origen@example.com");
    const auto cookie = browser_login("origen@example.com");
    const auto bearer = desktop_login("origen@example.com");
    const auto prefs = R"({"theme":"dark"})";
    struct Case { std::string headers; int status; };
    // Only cookie-authenticated writes are checked against Origin: a bearer comes with no ambient
    // credential a foreign page could reuse, and a missing Origin means a non-browser client.
    const Case cases[] = {
        {cookie + "Origin: https://malo.example\r\n", 403},
        {cookie + "Origin: null\r\n", 403},
        {cookie + "Origin: http://127.0.0.1\r\n", 200},  // the service's own page
        {cookie + "Origin: negova://app\r\n", 200},      // on the allow-list
        {cookie, 200},                                   // not a browser
        {bearer + "Origin: https://malo.example\r\n", 200},  // no ambient credential to abuse
    };
    for (const auto& c : cases) EXPECT_EQ(call("PUT", "/profile/ui-prefs", prefs, c.headers).status, c.status) << c.headers;
    // Reads are not writes.
    EXPECT_EQ(call("GET", "/auth/me", {}, cookie + "Origin: https://malo.example\r\n").status, 200);
    // Nor may a foreign page sign someone in.
    EXPECT_EQ(call("POST", "/auth/login", R"({"email":"origen@example.com","password":"Clave.Segura1"})",
                   "Origin: https://malo.example\r\n").status,
              403);
}

TEST_P(AuthHttpTest, RouteKeysFollowTheRole) {
    testing::verified_account(*ctx, mailer, "rol@example.com");
    const auto bearer = desktop_login("rol@example.com");
    struct Case { const char* role; int status; };
    // Only owner, admin and manager hold "products.create"; any other role, including one the
    // service does not know, gets 403 with the fixed permission message.
    const Case cases[] = {{"owner", 200}, {"admin", 200}, {"manager", 200}, {"employee", 403}, {"viewer", 403},
                          {"cocina", 403}, {"desconocido", 403}};
    for (const auto& c : cases) {
        set_role("rol@example.com", c.role);
        const auto a = call("POST", "/productos/", "{}", bearer);
        EXPECT_EQ(a.status, c.status) << c.role;
        if (c.status == 403) {
            EXPECT_EQ(body(a).at("message"), "No tienes permiso para realizar esta acción");
        }
    }
    set_role("rol@example.com", "viewer");
    // A viewer's permission set is exactly ["reports.read"].
    EXPECT_EQ(body(call("GET", "/auth/me", {}, bearer)).at("data").at("permissions"), json::array{"reports.read"});
}

TEST_P(AuthHttpTest, ResetGrantTravelsAsCookieOrToken) {
    testing::verified_account(*ctx, mailer, "reset@example.com");
    call("POST", "/auth/forgot-password", R"({"email":"reset@example.com"})");
    // An unknown address still gets 200, so the answer never reveals whether an account exists.
    const auto unknown = call("POST", "/auth/forgot-password", R"({"email":"nadie@example.com"})");
    EXPECT_EQ(unknown.status, 200);

    const auto no_grant = call("POST", "/auth/reset-password",
                               R"({"email":"reset@example.com","password":"Nueva.Clave2","confirm_password":"Nueva.Clave2"})");
    // A reset without a grant is refused 403 with reason "reset_grant", even for an existing
    // e-mail.
    EXPECT_EQ(no_grant.status, 403);
    EXPECT_EQ(body(no_grant).at("data").at("reason"), "reset_grant");

    const auto verified = call("POST", "/auth/reset-password-verify",
                               R"({"email":"reset@example.com","code":")" + mailer.last_code("reset@example.com") + R"("})");
    ASSERT_EQ(verified.status, 200) << verified.body;
    const auto set = std::string(verified.header("Set-Cookie"));
    EXPECT_NE(set.find("negova_reset="), std::string::npos);
    EXPECT_NE(set.find("HttpOnly"), std::string::npos);
    const auto token = std::string(body(verified).at("data").at("reset_token").as_string());
    // The grant is delivered twice with the same value, as an HttpOnly negova_reset cookie and as
    // data.reset_token, so either can be sent back.
    EXPECT_NE(set.find(token), std::string::npos);

    const auto done = call("POST", "/auth/reset-password",
                           R"({"email":"reset@example.com","password":"Nueva.Clave2","confirm_password":"Nueva.Clave2"})",
                           "Cookie: negova_reset=" + token + "\r\n");
    EXPECT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(call("POST", "/auth/login", R"({"email":"reset@example.com","password":"Nueva.Clave2"})").status, 200);
}

TEST_P(AuthHttpTest, ProfilePasswordAndAccountDeletion) {
    testing::verified_account(*ctx, mailer, "perfil@example.com");
    const auto bearer = desktop_login("perfil@example.com");
    // Two bearer sessions of the same person: `other` is there to show that a password change ends
    // sessions other than the caller's.
    const auto other = desktop_login("perfil@example.com");

    const auto put = call("PUT", "/profile/", R"({"last_name":"pérez","email":"perfil@example.com"})", bearer);
    EXPECT_EQ(put.status, 200) << put.body;
    // The updated last name is capitalized ("pérez" becomes "Pérez") and first_name is left alone;
    // resending the same e-mail is allowed, changing it is 422.
    EXPECT_EQ(body(put).at("data").at("last_name"), "Pérez");
    EXPECT_EQ(body(put).at("data").at("first_name"), "Ana");
    EXPECT_EQ(call("PUT", "/profile/", R"({"email":"otro@example.com"})", bearer).status, 422);

    call("PUT", "/profile/ui-prefs", R"({"theme":"dark","sidebar":true})", bearer);
    const auto prefs = call("PUT", "/profile/ui-prefs", R"({"sidebar":null,"lang":"es"})", bearer);
    // Preference updates merge: null removes "sidebar", "theme" from the first call is kept and
    // "lang" is added.
    EXPECT_EQ(body(prefs).at("data"), (json::object{{"theme", "dark"}, {"lang", "es"}}));

    // Wrong current password 403, mismatched confirmation 422, and only then a successful change.
    EXPECT_EQ(call("POST", "/profile/password", R"({"actual":"Mala.Clave1","nueva":"Otra.Clave3","confirmar":"Otra.Clave3"})", bearer)
                  .status,
              403);
    EXPECT_EQ(call("POST", "/profile/password", R"({"actual":"Clave.Segura1","nueva":"Otra.Clave3","confirmar":"Otra.Clave4"})", bearer)
                  .status,
              422);
    EXPECT_EQ(call("POST", "/profile/password", R"({"actual":"Clave.Segura1","nueva":"Otra.Clave3","confirmar":"Otra.Clave3"})", bearer)
                  .status,
              200);
    // The calling bearer survives the change, as the deletion calls below rely on it.
    EXPECT_EQ(call("GET", "/auth/me", {}, other).status, 401) << "other sessions end with a new password";

    // The old password no longer counts, so deletion asks for the new one; afterwards both the
    // session and sign-in are gone.
    EXPECT_EQ(call("POST", "/account/delete", R"({"password":"Clave.Segura1"})", bearer).status, 403);
    EXPECT_EQ(call("POST", "/account/delete", R"({"password":"Otra.Clave3"})", bearer).status, 200);
    EXPECT_EQ(call("GET", "/auth/me", {}, bearer).status, 401);
    EXPECT_EQ(call("POST", "/auth/login", R"({"email":"perfil@example.com","password":"Otra.Clave3"})").status, 401);
}

TEST_P(AuthHttpTest, PartnerSignInIsRefusedUnlessConfigured) {
    const auto off = call("POST", "/partner/provision", R"({"token":"cualquiera"})");
    EXPECT_EQ(off.status, 403);
    // With no partner token configured, any token is refused with reason "partner_disabled".
    EXPECT_EQ(body(off).at("data").at("reason"), "partner_disabled");

    testing::verified_account(*ctx, mailer, "socio@example.com");
    // The routes read ctx->auth when a request arrives, so setting it here takes effect without
    // registering routes again.
    ctx->auth.partner_token = std::string(40, 'p');
    ctx->auth.partner_email = "socio@example.com";
    EXPECT_EQ(call("POST", "/partner/provision", R"({"token":"otra"})").status, 403);
    // A matching token plus the desktop header answers a bearer for the configured partner
    // account, which then resolves like any other session.
    const auto on = call("POST", "/partner/provision", R"({"token":")" + std::string(40, 'p') + R"("})",
                         "X-Client-Type: desktop\r\n");
    ASSERT_EQ(on.status, 200) << on.body;
    const auto token = std::string(body(on).at("data").at("bearer_token").as_string());
    EXPECT_EQ(call("GET", "/auth/me", {}, "Authorization: Bearer " + token + "\r\n").status, 200);
}

// Instantiates every test of this fixture once per database.
NEGOVA_ON_BOTH_DATABASES(AuthHttpTest);

}  // namespace
}  // namespace negova::modules::auth
