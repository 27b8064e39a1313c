/*
 * Checks the router against a table whose paths overlap, where one segment is a literal for one
 * route and a parameter for another. It covers literal-over-parameter precedence, the
 * insignificant trailing slash, HEAD answered by GET, and unknown paths told apart from wrong
 * verbs. It also covers start-up rejection of duplicate or malformed rows, the add order of the
 * table and the largest body limit.
 */
#include "http/router.hpp"

#include <gtest/gtest.h>

namespace negova::http {
namespace {

// The handler only has to be non-null, because add() throws without one. These tests never call
// it.
Handler named(std::string name) {
    return [name](const Request&) { return ok(boost::json::value(name)); };
}

class RouterTest : public ::testing::Test {
protected:
    // Six rows, the count that the table test later checks as seven after adding one.
    void SetUp() override {
        router.add({Verb::get, "/auth/sessions", "", named("list")});
        router.add({Verb::delete_, "/auth/sessions/others", "", named("others")});
        router.add({Verb::delete_, "/auth/sessions/{id}", "", named("one")});
        router.add({Verb::get, "/ventas/{id}/abonos/{abono}", "", named("abono")});
        router.add({Verb::get, "/ventas/clientes/{key}/fiadas", "", named("fiadas")});
        router.add({Verb::patch, "/ventas/{id}/estado", "", named("estado")});
    }
    Router router;
};

TEST_F(RouterTest, MatchesLiteralsBeforeParametersAndIgnoresTrailingSlash) {
    struct Case {
        Verb verb;
        std::string_view path;
        std::string_view route;  // "" when no route is expected
        std::vector<std::pair<std::string, std::string_view>> params;
    };
    // Parameter values come back exactly as sent: "Jos%C3%A9" stays encoded, and "a%2Fb" is still
    // one segment because the encoded slash is not a separator.
    const Case cases[] = {
        {Verb::get, "/auth/sessions", "/auth/sessions", {}},
        {Verb::get, "/auth/sessions/", "/auth/sessions", {}},
        {Verb::delete_, "/auth/sessions/others", "/auth/sessions/others", {}},
        {Verb::delete_, "/auth/sessions/others/", "/auth/sessions/others", {}},
        {Verb::delete_, "/auth/sessions/abc", "/auth/sessions/{id}", {{"id", "abc"}}},
        {Verb::get, "/ventas/v1/abonos/a2", "/ventas/{id}/abonos/{abono}", {{"id", "v1"}, {"abono", "a2"}}},
        // "clientes" is a literal for one route and a parameter value for another.
        {Verb::get, "/ventas/clientes/Jos%C3%A9/fiadas", "/ventas/clientes/{key}/fiadas", {{"key", "Jos%C3%A9"}}},
        {Verb::patch, "/ventas/clientes/estado", "/ventas/{id}/estado", {{"id", "clientes"}}},
        {Verb::get, "/ventas/a%2Fb/abonos/x", "/ventas/{id}/abonos/{abono}", {{"id", "a%2Fb"}, {"abono", "x"}}},
        {Verb::head, "/auth/sessions", "/auth/sessions", {}},
    };
    // Every case must produce a RouteMatch. A NoRoute or MethodNotAllowed fails the ASSERT and
    // names the path.
    for (const auto& c : cases) {
        const auto result = router.match(c.verb, c.path);
        const auto* m = std::get_if<RouteMatch>(&result);
        ASSERT_TRUE(m) << c.path;
        EXPECT_EQ(m->route->path, c.route) << c.path;
        EXPECT_EQ(m->raw_params, c.params) << c.path;
    }
}

TEST_F(RouterTest, TellsUnknownPathFromWrongVerb) {
    // "/auth" reaches a node with no routes of its own, so `allowed` stays empty and the result is
    // NoRoute rather than MethodNotAllowed.
    EXPECT_TRUE(std::holds_alternative<NoRoute>(router.match(Verb::get, "/nada")));
    EXPECT_TRUE(std::holds_alternative<NoRoute>(router.match(Verb::get, "/auth")));
    // Doubled slashes leave an empty segment that matches neither a literal nor a parameter.
    EXPECT_TRUE(std::holds_alternative<NoRoute>(router.match(Verb::get, "/auth//sessions")));
    EXPECT_TRUE(std::holds_alternative<NoRoute>(router.match(Verb::delete_, "/auth/sessions//")));

    // The walk visits both "others" and "{id}", which each carry only DELETE. `allowed` removes
    // the repeat and holds one verb.
    const auto result = router.match(Verb::post, "/auth/sessions/others");
    const auto* refused = std::get_if<MethodNotAllowed>(&result);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->allowed, std::vector<Verb>{Verb::delete_});
}

TEST_F(RouterTest, RefusesDuplicatesAndMalformedRowsAtStartUp) {
    // In order: a duplicate because the trailing slash is dropped, a duplicate differing only in
    // parameter name, no leading slash, a brace that does not close, an empty segment, and no
    // handler.
    const Route bad[] = {
        {Verb::get, "/auth/sessions/", "", named("x")},  // same as /auth/sessions
        {Verb::delete_, "/auth/sessions/{other}", "", named("x")},  // param names do not matter
        {Verb::get, "sin-barra", "", named("x")},
        {Verb::get, "/a/{b", "", named("x")},
        {Verb::get, "/a//b", "", named("x")},
        {Verb::get, "/a", "", nullptr},
    };
    for (const auto& row : bad) EXPECT_THROW(router.add(row), std::logic_error) << row.path;
    // The same path with a new verb is not a duplicate.
    EXPECT_NO_THROW(router.add({Verb::post, "/auth/sessions", "", named("x")}));
}

TEST_F(RouterTest, ExposesItsTableInOrderAndTheLargestBody) {
    // A raw-body row with a 20 MiB limit, larger than the 1 MiB JSON default, so it sets
    // max_body_limit().
    router.add({Verb::post, "/uploads", "", named("u"), BodyKind::raw, 20 * 1024 * 1024});
    const auto rows = router.routes();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.front()->path, "/auth/sessions");
    EXPECT_EQ(rows.back()->path, "/uploads");
    EXPECT_EQ(router.max_body_limit(), 20u * 1024 * 1024);
}

TEST(Router, AddAllPrefixesRowsAndPathsNormalise) {
    Router router;
    // The prefix is joined in front of each row's path, so "/health" is registered as
    // "/api/v1/health".
    router.add_all(kApiRoot, {{Verb::get, "/health", "", named("h")}});
    EXPECT_TRUE(std::holds_alternative<RouteMatch>(router.match(Verb::get, "/api/v1/health")));
    EXPECT_EQ(normalized_path("/ventas/{id}/abonos/{abonoId}/"), "/ventas/{}/abonos/{}");
    EXPECT_EQ(normalized_path("/"), "/");
}

}  // namespace
}  // namespace negova::http
