/*
 * Exercises the dispatcher end to end, using a router whose handlers either succeed, throw each
 * kind of error, or take parameters and tokens, and with no static files. The tests check that
 * every refusal is the JSON envelope with the table's fixed text. They also check that every
 * answer carries request ids, security headers and CORS headers, and that the logged target hides
 * query values and token segments. The last test checks the error table against the enum order.
 */
#include "http/dispatcher.hpp"

#include "http/json_io.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace negova::http {
namespace {

namespace json = boost::json;

// Builds a request as the server would after parsing, splitting the target into path and raw
// query. The target must split, since the result is dereferenced unchecked.
Request make(Verb verb, std::string target, std::string body = {}, Headers headers = {}) {
    Request r;
    r.verb = verb;
    r.method = verb_name(verb);
    r.target = target;
    const auto t = split_target(r.target);
    r.path = std::string(t->path);
    r.raw_query = std::string(t->query);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

json::value envelope(const Reply& reply) { return json::parse(reply.body); }

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        // Each handler stands for one outcome: an echo of the query, body or parameter; a raw
        // exception with SQL-like text; ApiErrors with and without custom text and data; or a
        // missing required field.
        router.add_all(kApiRoot, {
            {Verb::get, "/eco", "public", [](const Request& r) {
                 return ok(json::object{{"q", r.query_value("q").value_or("-")}});
             }},
            {Verb::post, "/eco", "public", [](const Request& r) { return ok(r.json, "Guardado", nullptr, 201); }},
            {Verb::delete_, "/items/{id}", "public", [](const Request& r) {
                 return ok(json::object{{"id", r.param("id")}, {"body", r.json}});
             }},
            {Verb::get, "/boom", "public", [](const Request&) -> Reply {
                 // The SQL-like text lets the tests check that a raw exception's message never
                 // reaches the reply body.
                 throw std::runtime_error("SELECT * FROM secretos WHERE x = 'y'");
             }},
            {Verb::get, "/falta", "public", [](const Request&) -> Reply { throw ApiError(Errc::not_found); }},
            {Verb::get, "/conflicto", "public", [](const Request&) -> Reply {
                 throw ApiError(Errc::conflict, "La venta ya fue registrada", json::object{{"reason", "duplicada"}});
             }},
            {Verb::get, "/interno", "public", [](const Request&) -> Reply {
                 throw ApiError(Errc::internal, "detalle que no debe salir");
             }},
            {Verb::post, "/campos", "public", [](const Request& r) {
                 JsonReader body(r.json);
                 return ok(json::value(body.text("nombre")));
             }},
            {Verb::get, "/publico/{token}", "public", [](const Request&) { return ok(); }},
        });
        // Added outside the API root so that a /webauthn path also goes through the router.
        router.add({Verb::get, "/webauthn/credentials", "public", [](const Request&) { return ok(json::array{}); }});
    }
    Router router;
    // With no static files, every non-API path ends as a 404 envelope.
    Dispatcher dispatcher{router, Cors({"negova://app", "http://localhost:5173"}), std::nullopt};
};

TEST_F(DispatcherTest, EveryRefusalIsAnEnvelopeWithTheFixedText) {
    struct Case {
        Request request;
        int status;
        std::string_view message;
    };
    // The rows cover each mapping. /api/v2 misses because only v1 is registered, and PUT on /eco
    // is a 405 because only GET and POST exist. A text/plain body is a 415, an empty object sent
    // to /campos is a 422 with the validator's text, and an undecodable query or parameter is a
    // 400.
    const Case cases[] = {
        {make(Verb::get, "/api/v1/nada"), 404, "Ruta no encontrada"},
        {make(Verb::get, "/api/v2/eco"), 404, "Ruta no encontrada"},
        {make(Verb::get, "/webauthn/nada"), 404, "Ruta no encontrada"},
        {make(Verb::get, "/sin-interfaz"), 404, "Ruta no encontrada"},
        {make(Verb::put, "/api/v1/eco"), 405, "Método no permitido"},
        {make(Verb::post, "/api/v1/eco", "{\"a\":", {{"Content-Type", "application/json"}}), 400,
         "El cuerpo de la solicitud no es JSON válido"},
        {make(Verb::post, "/api/v1/eco", "{}", {{"Content-Type", "text/plain"}}), 415,
         "El cuerpo debe ser JSON (Content-Type: application/json)"},
        {make(Verb::post, "/api/v1/campos", "{}", {{"Content-Type", "application/json"}}), 422,
         "El campo 'nombre' es obligatorio"},
        {make(Verb::get, "/api/v1/boom"), 500, "Error interno del servidor"},
        {make(Verb::get, "/api/v1/interno"), 500, "Error interno del servidor"},
        {make(Verb::get, "/api/v1/falta"), 404, "No encontrado"},
        {make(Verb::get, "/api/v1/conflicto"), 409, "La venta ya fue registrada"},
        {make(Verb::get, "/api/v1/eco?q=%ZZ"), 400, "Solicitud inválida"},
        {make(Verb::delete_, "/api/v1/items/%00"), 400, "Solicitud inválida"},
    };
    // Each case is copied by value because handle needs a mutable request.
    for (auto c : cases) {
        const auto reply = dispatcher.handle(c.request);
        SCOPED_TRACE(c.request.target);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=utf-8");
        const auto body = envelope(reply);
        EXPECT_EQ(body.at("success"), false);
        EXPECT_EQ(body.at("message").as_string(), c.message);
        EXPECT_TRUE(body.as_object().contains("data"));
        EXPECT_TRUE(body.at("meta").is_object());
        // Neither the SQL text of /boom nor the detail of /interno may appear in the body.
        EXPECT_EQ(reply.body.find("SELECT"), std::string::npos);
        EXPECT_EQ(reply.body.find("detalle"), std::string::npos);
        EXPECT_FALSE(reply.header("X-Request-Id").empty());
    }
}

TEST_F(DispatcherTest, WrongVerbNamesTheAllowedOnes) {
    auto r = make(Verb::post, "/api/v1/items/1");
    EXPECT_EQ(dispatcher.handle(r).header("Allow"), "DELETE");
}

TEST_F(DispatcherTest, RefusalDataReachesTheClient) {
    auto r = make(Verb::get, "/api/v1/conflicto");
    EXPECT_EQ(envelope(dispatcher.handle(r)).at("data").at("reason"), "duplicada");
}

TEST_F(DispatcherTest, SuccessCarriesDataQueryAndDecodedParameters) {
    // The trailing slash still matches /eco. In the query, '+' decodes to a space and percent
    // escapes decode to their bytes.
    auto get = make(Verb::get, "/api/v1/eco/?q=caf%C3%A9+con+leche");
    const auto body = envelope(dispatcher.handle(get));
    EXPECT_EQ(body.at("success"), true);
    EXPECT_EQ(body.at("data").at("q"), "caf\xC3\xA9 con leche");

    auto post = make(Verb::post, "/api/v1/eco", R"({"x":[1,2]})", {{"Content-Type", "application/json"}});
    const auto created = dispatcher.handle(post);
    EXPECT_EQ(created.status, 201);
    EXPECT_EQ(envelope(created).at("message"), "Guardado");

    // Parameters are decoded only after matching, so %2F becomes '/' inside the one {id} segment.
    auto del = make(Verb::delete_, "/api/v1/items/a%2Fb", R"({"motivo":"x"})", {{"Content-Type", "application/json"}});
    const auto deleted = envelope(dispatcher.handle(del));
    EXPECT_EQ(deleted.at("data").at("id"), "a/b");
    EXPECT_EQ(deleted.at("data").at("body").at("motivo"), "x");

    // A POST with no body to a JSON route gives the handler a null document.
    auto empty = make(Verb::post, "/api/v1/eco");
    EXPECT_TRUE(envelope(dispatcher.handle(empty)).at("data").is_null());

    // HEAD is served by the GET route: status 200, with omit_body set.
    auto head = make(Verb::head, "/api/v1/eco");
    const auto headed = dispatcher.handle(head);
    EXPECT_EQ(headed.status, 200);
    EXPECT_TRUE(headed.omit_body);
}

TEST_F(DispatcherTest, RequestIdIsEchoedWhenSaneAndMadeOtherwise) {
    struct Case {
        std::string incoming;
        bool echoed;
    };
    // The first row's sane id is echoed. The others (no header, a space, 65 characters, markup)
    // are each replaced by 16 fresh hex digits.
    const Case cases[] = {{"abc-123_x.y", true}, {"", false}, {"a b", false}, {std::string(65, 'a'), false},
                          {"<script>", false}};
    for (const auto& c : cases) {
        Headers h;
        if (!c.incoming.empty()) h["X-Request-Id"] = c.incoming;
        auto r = make(Verb::get, "/api/v1/eco", {}, h);
        const auto id = std::string(dispatcher.handle(r).header("X-Request-Id"));
        if (c.echoed) {
            EXPECT_EQ(id, c.incoming);
        } else {
            EXPECT_EQ(id.size(), 16u) << c.incoming;
            EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        }
    }
}

TEST_F(DispatcherTest, EveryAnswerRefusesFramingBySomeoneElseAndTypeGuessing) {
    // Covers a success, an API miss and a non-API miss. None carries a page policy, so each gets
    // the bare frame-ancestors one.
    for (const auto* path : {"/api/v1/eco", "/api/v1/no-existe", "/"}) {
        auto r = make(Verb::get, path);
        const auto reply = dispatcher.handle(r);
        EXPECT_EQ(reply.header("Content-Security-Policy"), "frame-ancestors 'self'") << path;
        EXPECT_EQ(reply.header("X-Frame-Options"), "SAMEORIGIN") << path;
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(reply.header("Referrer-Policy"), "strict-origin-when-cross-origin") << path;
    }
}

TEST_F(DispatcherTest, CorsOnlyForListedOriginsAndNeverAWildcard) {
    struct Case {
        Verb verb;
        std::string origin;
        bool allowed;
        int status;
    };
    // Only the two listed origins are granted. A neighbouring port, an unlisted host and "null"
    // are not, and a preflight answers 204 either way.
    const Case cases[] = {
        {Verb::get, "negova://app", true, 200},
        {Verb::get, "http://localhost:5173", true, 200},
        {Verb::get, "http://localhost:5174", false, 200},
        {Verb::get, "https://evil.example", false, 200},
        {Verb::get, "null", false, 200},
        {Verb::options, "negova://app", true, 204},
        {Verb::options, "https://evil.example", false, 204},
        {Verb::options, "", false, 204},
    };
    for (const auto& c : cases) {
        Headers h;
        if (!c.origin.empty()) h["Origin"] = c.origin;
        // Set on every row so that the OPTIONS rows look like a browser preflight; the GET rows
        // ignore it.
        h["Access-Control-Request-Method"] = "POST";
        auto r = make(c.verb, "/api/v1/eco", {}, h);
        const auto reply = dispatcher.handle(r);
        SCOPED_TRACE(c.origin + " " + std::string(verb_name(c.verb)));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_NE(reply.header("Vary").find("Origin"), std::string::npos);
        // A refused origin gets no Access-Control-Allow-Origin header at all, not a wildcard.
        EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
        EXPECT_EQ(reply.header("Access-Control-Allow-Credentials"), c.allowed ? "true" : "");
        const bool preflight_allowed = c.allowed && c.verb == Verb::options;
        EXPECT_EQ(reply.header("Access-Control-Allow-Headers"),
                  preflight_allowed ? "Authorization, Content-Type, Accept, X-Client-Type" : "");
        // Methods and Max-Age come only from the preflight, and only for a listed origin.
        EXPECT_EQ(!reply.header("Access-Control-Allow-Methods").empty(), preflight_allowed);
        EXPECT_EQ(!reply.header("Access-Control-Max-Age").empty(), preflight_allowed);
        EXPECT_EQ(reply.body.find('*'), std::string::npos);
    }
}

TEST_F(DispatcherTest, ErrorsAlsoCarryCorsForListedOrigins) {
    auto r = make(Verb::get, "/api/v1/nada", {}, {{"Origin", "negova://app"}});
    EXPECT_EQ(dispatcher.handle(r).header("Access-Control-Allow-Origin"), "negova://app");
    // reject also goes through finish, so a request refused before its body was read still carries
    // CORS for a listed origin.
    auto big = make(Verb::post, "/api/v1/eco", {}, {{"Origin", "negova://app"}});
    const auto refused = dispatcher.reject(big, Errc::payload_too_large);
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(envelope(refused).at("message"), "La solicitud es demasiado grande");
    EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), "negova://app");
}

TEST_F(DispatcherTest, LoggedTargetHidesQueryValuesAndTokens) {
    auto r = make(Verb::get, "/api/v1/publico/s3creto?week_start=2024-01-01&password=x");
    dispatcher.handle(r);
    // Query values are dropped while their names stay, and the token segment is shown by its
    // pattern name.
    EXPECT_EQ(dispatcher.loggable(r), "/api/v1/publico/{token}?week_start=&password=");
    auto plain = make(Verb::delete_, "/api/v1/items/abc?x=1");
    dispatcher.handle(plain);
    // A parameter not named for a token is shown as sent.
    EXPECT_EQ(dispatcher.loggable(plain), "/api/v1/items/abc?x=");
}

TEST(ErrorTable, RowsFollowTheEnumAndKeepTheirStatuses) {
    // The rows are listed in enum order with their statuses. error_info indexes the table by enum
    // value, so a row out of order fails the errc check.
    const std::pair<Errc, int> expected[] = {
        {Errc::bad_request, 400},       {Errc::invalid_json, 400},       {Errc::unauthorized, 401},
        {Errc::forbidden, 403},         {Errc::route_not_found, 404},    {Errc::not_found, 404},
        {Errc::method_not_allowed, 405}, {Errc::conflict, 409},          {Errc::payload_too_large, 413},
        {Errc::unsupported_media_type, 415}, {Errc::invalid_input, 422}, {Errc::too_many_requests, 429},
        {Errc::internal, 500},          {Errc::unavailable, 503},
    };
    for (const auto& [errc, status] : expected) {
        EXPECT_EQ(error_info(errc).errc, errc);
        EXPECT_EQ(error_info(errc).status, status);
        EXPECT_FALSE(error_info(errc).message.empty());
        // An ApiError with no message takes the table's text.
        EXPECT_EQ(ApiError(errc).what(), error_info(errc).message);
    }
}

}  // namespace
}  // namespace negova::http
