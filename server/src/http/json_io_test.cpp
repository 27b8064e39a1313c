/*
 * Tests body parsing and the field reader. They check both the Errc of each refusal and, for
 * reader refusals, that the field is named in the message and in the error data.
 */
#include "http/json_io.hpp"

#include "http/errors.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::http {
namespace {

// Runs f and returns the Errc of the ApiError it throws. If nothing is thrown, the test is marked
// failed and internal is returned; other exception types propagate.
Errc errc_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const ApiError& e) {
        return e.errc;
    }
    ADD_FAILURE() << "no ApiError";
    return Errc::internal;
}

// An empty content_type leaves the header out entirely. The lower-case key relies on
// case-insensitive header lookup.
Request with_body(std::string body, std::string content_type = "application/json") {
    Request r;
    r.body = std::move(body);
    if (!content_type.empty()) r.headers["content-type"] = content_type;
    return r;
}

TEST(ParseJsonBody, AcceptsJsonAndRefusesOtherBodies) {
    EXPECT_TRUE(parse_json_body(with_body("")).is_null());
    // An empty body needs no Content-Type at all.
    EXPECT_TRUE(parse_json_body(with_body("", "")).is_null());
    EXPECT_EQ(parse_json_body(with_body(R"({"a":1})")).at("a").as_int64(), 1);
    // Shows that the media type is matched ignoring case and parameters.
    EXPECT_TRUE(parse_json_body(with_body("[1]", "Application/JSON; charset=utf-8")).is_array());

    struct Case {
        std::string body;
        std::string content_type;
        Errc errc;
    };
    // The deep nesting case expects the parser's depth limit to refuse it. 1e400 overflows a
    // double and so has no finite value.
    const Case refused[] = {
        {R"({"a":)", "application/json", Errc::invalid_json},
        {"{} trailing", "application/json", Errc::invalid_json},
        {std::string(100, '[') + std::string(100, ']'), "application/json", Errc::invalid_json},
        {R"({"prefs":{"zoom":[1e400]}})", "application/json", Errc::invalid_json},  // no JSON form once parsed
        {R"({"a":1})", "text/plain", Errc::unsupported_media_type},
        {R"({"a":1})", "", Errc::unsupported_media_type},
        {R"({"a":1})", "application/jsonx", Errc::unsupported_media_type},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(errc_of([&] { parse_json_body(with_body(c.body, c.content_type)); }), c.errc) << c.body;
    }
}

TEST(JsonReader, ReadsFieldsAndNamesTheFieldItRefuses) {
    const auto ok_body = boost::json::parse(R"({"nombre":"Caja 1","monto":12.5,"cantidad":3,"activo":true,"nota":null})");
    const JsonReader r(ok_body);
    EXPECT_EQ(r.text("nombre"), "Caja 1");
    EXPECT_EQ(r.number("monto"), 12.5);
    // An integer member also reads through number().
    EXPECT_EQ(r.number("cantidad"), 3.0);
    EXPECT_EQ(r.integer("cantidad"), 3);
    EXPECT_TRUE(r.boolean("activo"));
    // A null member counts as absent for optional reads.
    EXPECT_EQ(r.optional_text("nota"), std::nullopt);
    EXPECT_EQ(r.optional_number("falta"), std::nullopt);

    struct Case {
        std::string_view field;
        std::function<void(const JsonReader&)> read;
    };
    // The refused reads cover a missing field, a null field, wrong types for each reader, and
    // optional_boolean on a present string, which still refuses rather than giving nullopt.
    const Case refused[] = {
        {"falta", [](const JsonReader& x) { x.text("falta"); }},
        {"nota", [](const JsonReader& x) { x.text("nota"); }},
        {"monto", [](const JsonReader& x) { x.text("monto"); }},
        {"nombre", [](const JsonReader& x) { x.number("nombre"); }},
        {"monto", [](const JsonReader& x) { x.integer("monto"); }},
        {"nombre", [](const JsonReader& x) { x.boolean("nombre"); }},
        {"nombre", [](const JsonReader& x) { x.optional_boolean("nombre"); }},
    };
    for (const auto& c : refused) {
        try {
            c.read(r);
            ADD_FAILURE() << "accepted " << c.field;
        } catch (const ApiError& e) {
            EXPECT_EQ(e.errc, Errc::invalid_input);
            EXPECT_NE(std::string(e.what()).find("'" + std::string(c.field) + "'"), std::string::npos) << e.what();
            EXPECT_EQ(e.data.at("field").as_string(), c.field);
        }
    }
}

TEST(JsonReader, RefusesABodyThatIsNotAnObject) {
    // A null body is accepted as an empty object; arrays, strings and numbers are refused.
    EXPECT_NO_THROW(JsonReader(boost::json::value(nullptr)));
    for (const char* text : {"[1]", "\"x\"", "3"}) {
        const auto v = boost::json::parse(text);
        EXPECT_EQ(errc_of([&] { JsonReader r(v); }), Errc::invalid_input) << text;
    }
}

}  // namespace
}  // namespace negova::http
