/*
 * Calls GET /api/v1/health through a real router and dispatcher, first on each database kind and
 * then on a store that throws on every call. It checks that a healthy store gives 200 with the
 * version, database kind and public URL. A store that fails gives 503, and the body carries none
 * of the driver's message.
 */
#include "modules/health/health_routes.hpp"

#include "db/test_store.hpp"
#include "http/dispatcher.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace negova::modules::health {
namespace {

namespace json = boost::json;

// Builds its own context per call with version "9.9.9" and a public URL. It returns the parsed
// body and writes the HTTP status through `status`.
json::value get_health(db::Database& db, int& status) {
    Context ctx{db, "9.9.9"};
    ctx.auth.public_url = "https://negova.example";
    http::Router router;
    register_routes(router, ctx);
    // As the service builds it: quick routes may read inside one transaction.
    http::Dispatcher dispatcher(router, http::Cors({}), std::nullopt, http::AccessPolicy{.quick_read = db::one_read(db)});
    http::Request request;
    request.verb = http::Verb::get;
    request.target = request.path = "/api/v1/health";
    // The path goes through the dispatcher's full handling, including the success/data envelope
    // the assertions read.
    const auto reply = dispatcher.handle(request);
    status = reply.status;
    return json::parse(reply.body);
}

class HealthTest : public db::testing::StoreTest {};

TEST_P(HealthTest, ReportsTheVersionAndTheDatabaseThatAnswered) {
    int status = 0;
    const auto body = get_health(*db, status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body.at("success"), true);
    EXPECT_EQ(body.at("data").at("status"), "ok");
    EXPECT_EQ(body.at("data").at("version"), "9.9.9");
    EXPECT_EQ(body.at("data").at("database").as_string(), db::kind_name(GetParam()));
    EXPECT_EQ(body.at("data").at("public_url"), "https://negova.example");
}

NEGOVA_ON_BOTH_DATABASES(HealthTest);

// A store that no longer answers: the one thing a real database cannot be made to do on demand.
struct SilentStore : db::Database {
    // Claims PostgreSQL so anything asking the kind gets a valid answer while every access fails.
    db::Kind kind() const override { return db::Kind::postgresql; }
    // Both entry points throw, so whichever one the health route reaches, the ping fails.
    void read(const std::function<void(db::Tx&)>&) override { throw std::runtime_error("conexión perdida"); }
    void write(const std::function<void(db::Tx&)>&) override { throw std::runtime_error("conexión perdida"); }
    void close() override {}
};

TEST(Health, AStoreThatDoesNotAnswerIsUnavailableWithoutTheDetail) {
    SilentStore store;
    int status = 0;
    const auto body = get_health(store, status);
    EXPECT_EQ(status, 503);
    EXPECT_EQ(body.at("success"), false);
    // The exception text goes to the log only; searching the serialized body proves it never
    // reaches the client.
    EXPECT_EQ(json::serialize(body).find("conexión perdida"), std::string::npos);
}

}  // namespace
}  // namespace negova::modules::health
