/*
 * Tests TasaService and its routes against FakeUpstream, a loopback HTTP server that answers the
 * rate service's three paths with bodies the test publishes. A StoreTest fixture supplies the
 * database. TasaServiceTest builds a fresh service with a PublicRateSource aimed at the fake and
 * destroys it before the store. TasaRoutesTest drives the real router and dispatcher with a
 * session resolver that turns the bearer token into the organization id.
 */
#include "modules/tasa/tasa_service.hpp"

#include "common/time.hpp"
#include "db/test_store.hpp"
#include "http/access.hpp"
#include "http/dispatcher.hpp"
#include "http/testing/test_server.hpp"
#include "modules/tasa/tasa_routes.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace negova::modules::tasa {
namespace {

namespace json = boost::json;

std::string today() {
    return common::business_day(std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

/// The public rate service's three paths on loopback, answering what the test sets.
class FakeUpstream {
public:
    FakeUpstream() {
        // Each path returns whatever body is stored under `which` at request time, so a publish()
        // between calls changes what the next fetch sees. The mutex guards bodies against the
        // server's thread.
        const auto path = [this](std::string which) {
            return [this, which](const http::Request&) {
                std::lock_guard lock(mutex_);
                ++calls;
                http::Reply reply;
                // Setting failing overrides every path at once with a 500 and an empty object,
                // whatever bodies were published.
                reply.status = failing ? 500 : 200;
                reply.body = failing ? "{}" : bodies[which];
                reply.set_header("Content-Type", "application/json");
                return reply;
            };
        };
        router_.add_all(http::kApiRoot, {
            {http::Verb::get, "/v1/dolares/oficial", std::string(http::kPublic), path("oficial")},
            {http::Verb::get, "/v1/historicos/dolares", std::string(http::kPublic), path("dolares")},
            {http::Verb::get, "/v1/historicos/euros", std::string(http::kPublic), path("euros")},
        });
        // Built in place after the routes are added, since the dispatcher refers to router_ and
        // the server to the dispatcher.
        dispatcher_.emplace(router_, http::Cors({}), std::nullopt);
        server_.emplace(*dispatcher_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_->port()) + "/api/v1"; }
    void publish(double oficial, const std::string& dolares = "[]", const std::string& euros = "[]") {
        std::lock_guard lock(mutex_);
        // The current official rate is stamped with the present UTC time, so after a refresh it is
        // the newest official observation and beats any dated history row.
        bodies["oficial"] = json::serialize(json::object{{"promedio", oficial}, {"fechaActualizacion", common::now_utc()}});
        bodies["dolares"] = dolares;
        bodies["euros"] = euros;
    }
    void set_official_body(std::string body) {
        std::lock_guard lock(mutex_);
        bodies["oficial"] = std::move(body);
    }
    std::atomic<bool> failing = false;
    std::atomic<int> calls = 0;

private:
    std::mutex mutex_;
    std::map<std::string, std::string> bodies;
    // Declared in this order so destruction runs server_, then dispatcher_, then router_, each
    // outliving whatever uses it.
    http::Router router_;
    std::optional<http::Dispatcher> dispatcher_;
    std::optional<http::testing::TestServer> server_;
};

class TasaServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        service.emplace(*db, std::make_unique<PublicRateSource>(upstream.url(), std::chrono::seconds(2)));
    }
    void TearDown() override {
        // Reset before the store is torn down, so the service and any thread it runs are gone
        // while the database still exists.
        service.reset();
        StoreTest::TearDown();
    }
    double rate(const json::value& record, std::string_view fuente) {
        // at() throws when the source is absent, which fails the test.
        return record.at(fuente).at("promedio").to_number<double>();
    }
    FakeUpstream upstream;
    std::optional<TasaService> service;
};

TEST_P(TasaServiceTest, ARefreshPublishesEverySourceAndTheDollarAverage) {
    EXPECT_TRUE(service->current().is_null());
    // Of the dollar history, only the paralelo row of 2024-05-02 is usable: "otra" is no known
    // source, "no-es-fecha" is no date and -1 is no rate. The oficial row of 2024-05-01 is older
    // than the 36.5 published as current.
    upstream.publish(36.5, R"([{"fecha":"2024-05-02","fuente":"paralelo","promedio":40},
                               {"fecha":"2024-05-01","fuente":"oficial","promedio":36.1},
                               {"fecha":"2024-05-02","fuente":"otra","promedio":99},
                               {"fecha":"no-es-fecha","fuente":"paralelo","promedio":41},
                               {"fecha":"2024-05-03","fuente":"paralelo","promedio":-1}])",
                     R"([{"fecha":"2024-05-02","fuente":"oficial","promedio":39.8}])");
    ASSERT_TRUE(service->refresh());
    const auto record = service->current();
    EXPECT_EQ(rate(record, "oficial"), 36.5);
    EXPECT_EQ(rate(record, "paralelo"), 40);
    EXPECT_EQ(rate(record, "euro"), 39.8);
    // The dollar average in ten-thousandths: (365000 + 400000 + 1) / 2 = 382500, which is 38.25.
    EXPECT_EQ(rate(record, "promedio"), 38.25);
    // Times go out with their zone.
    EXPECT_TRUE(record.at("oficial").at("fecha").as_string().ends_with("Z"));
    // A Caracas day begins at 04:00 UTC, so a row dated 2024-05-02 carries that instant.
    EXPECT_EQ(record.at("paralelo").at("fecha").as_string(), "2024-05-02T04:00:00.000Z");
}

TEST_P(TasaServiceTest, AFailedRefreshKeepsTheLastGoodRecord) {
    upstream.publish(36.5);
    ASSERT_TRUE(service->refresh());
    struct Case { std::string why; bool failing; std::string official; };
    // Each case breaks the official answer in one way. Every case is refused as a whole, so the
    // 36.5 from the good refresh stays in force.
    for (const auto& c : {Case{"500", true, ""}, Case{"no JSON", false, "no es json"},
                          Case{"rate 0", false, R"({"promedio":0})"}, Case{"not an object", false, "[]"},
                          Case{"no rate", false, R"({"fechaActualizacion":"2024-05-01T00:00:00Z"})"}}) {
        upstream.failing = c.failing;
        upstream.set_official_body(c.official);
        EXPECT_FALSE(service->refresh()) << c.why;
        EXPECT_EQ(rate(service->current(), "oficial"), 36.5) << c.why;
    }
}

TEST_P(TasaServiceTest, AnUnreachableServiceFailsWithinTheTimeOutAndKeepsTheRecord) {
    service->set_manual({.oficial = 36.5});
    // A second service over the same database, whose source points where nothing in the test
    // answers. Its refresh must fail within the one-second timeout, and the manual rate stored
    // through the first service is still current.
    TasaService unreachable(*db, std::make_unique<PublicRateSource>("http://127.0.0.1:9", std::chrono::seconds(1)));
    EXPECT_FALSE(unreachable.refresh());
    EXPECT_EQ(rate(unreachable.current(), "oficial"), 36.5);
}

TEST_P(TasaServiceTest, HistoryAnswersTheRecordInForceOnADate) {
    upstream.publish(36.5, R"([{"fecha":"2024-05-01","fuente":"oficial","promedio":36.1},
                               {"fecha":"2024-05-03","fuente":"oficial","promedio":36.3},
                               {"fecha":"2024-05-02","fuente":"paralelo","promedio":40}])");
    ASSERT_TRUE(service->refresh());
    struct Case { std::string fecha; double oficial; bool has_paralelo; };
    // On 2024-05-02 the paralelo row applies while the oficial of 2024-05-01 is still in force.
    // 2024-05-04 falls after the 2024-05-03 oficial row, so 36.3 applies.
    for (const auto& c : {Case{"2024-05-01", 36.1, false}, Case{"2024-05-02", 36.1, true},
                          Case{"2024-05-04", 36.3, true}}) {
        const auto record = service->on_date(c.fecha);
        EXPECT_EQ(rate(record, "oficial"), c.oficial) << c.fecha;
        EXPECT_EQ(record.as_object().contains("paralelo"), c.has_paralelo) << c.fecha;
    }
    // Before the first stored day nothing is in force, which is not_found rather than invalid
    // input.
    EXPECT_THROW(service->on_date("2024-04-30"), http::ApiError);
    for (const auto* bad : {"2024-13-01", "ayer", "2024-05-01' OR 1=1 --", ""}) {
        try {
            service->on_date(bad);
            ADD_FAILURE() << bad;
        } catch (const http::ApiError& e) {
            EXPECT_EQ(e.errc, http::Errc::invalid_input) << bad;
        }
    }
}

TEST_P(TasaServiceTest, AManualRateIsNotOverwrittenByAFetchOfTheSameDay) {
    // Manual oficial and euro are set for today, then a fetch of the same day runs. The manual
    // values must remain, and with no paralelo there is no promedio.
    service->set_manual({.oficial = 37, .euro = 40.5});
    upstream.publish(36.5);
    ASSERT_TRUE(service->refresh());
    const auto record = service->current();
    EXPECT_EQ(rate(record, "oficial"), 37);
    EXPECT_EQ(rate(record, "euro"), 40.5);
    EXPECT_FALSE(record.as_object().contains("promedio"));
}

TEST_P(TasaServiceTest, ManualRatesThatAreNotRatesChangeNothing) {
    service->set_manual({.oficial = 36.5});
    // The last two cases show that a bad date or one bad rate refuses the whole call even when
    // oficial alone is valid. The empty {} case holds no rate at all.
    const std::vector<ManualRates> refused{
        {.oficial = 0}, {.oficial = -3}, {.paralelo = std::nan("")}, {}, {.oficial = 36, .fecha = "2024-02-30"},
        {.oficial = 36, .paralelo = 0},
    };
    for (const auto& rates : refused) {
        EXPECT_THROW(service->set_manual(rates), std::invalid_argument);
    }
    // boost::json writes 36.5 as "3.65E1"; comparing the text checks that the first value survived
    // every refused call.
    EXPECT_EQ(json::serialize(service->current().at("oficial").at("promedio")), "3.65E1");
}

// ---- The routes, through the dispatcher with a signed-in caller.

struct OneOrgPerToken : http::SessionResolver {
    // Any "Bearer X" header becomes an owner of organization X with every permission, so the token
    // alone selects the refresh scope; any other header means no session.
    std::optional<http::Actor> resolve(const http::Request& request) const override {
        const auto token = request.header("authorization");
        if (!token.starts_with("Bearer ")) return std::nullopt;
        return http::Actor{.user_id = "u", .org_id = std::string(token.substr(7)), .role = "owner",
                           .permissions = {"*"}, .session_id = "s", .credential = http::Credential::bearer};
    }
};

class TasaRoutesTest : public TasaServiceTest {
protected:
    // Builds a new context, router and dispatcher per request over the fixture's service, so only
    // the database and service carry state between calls.
    std::pair<int, json::value> get(const std::string& target, const std::string& org = "org-a") {
        Context ctx{*db, "test"};
        ctx.tasa = &*service;
        http::Router router;
        register_routes(router, ctx);
        OneOrgPerToken sessions;
        http::Dispatcher dispatcher(router, http::Cors({}), std::nullopt, http::AccessPolicy{.sessions = &sessions});
        http::Request request;
        request.verb = http::Verb::get;
        request.target = target;
        const auto q = target.find('?');
        request.path = target.substr(0, q);
        request.raw_query = q == std::string::npos ? "" : target.substr(q + 1);
        // An empty org sends no Authorization header, to reach the 401 path.
        if (!org.empty()) request.headers.emplace("Authorization", "Bearer " + org);
        const auto reply = dispatcher.handle(request);
        return {reply.status, json::parse(reply.body)};
    }
};

TEST_P(TasaRoutesTest, RefreshIsOncePerOrganizationAndDay) {
    upstream.publish(36.5);
    auto [status, body] = get("/api/v1/tasa/?refresh=true");
    ASSERT_EQ(status, 200) << json::serialize(body);
    EXPECT_EQ(rate(body.at("data"), "oficial"), 36.5);

    upstream.publish(38);
    // org-a already refreshed today, so even a newly published 38 gets a 429. org-b has its own
    // allowance and fetches 38.
    std::tie(status, body) = get("/api/v1/tasa/?refresh=true");
    EXPECT_EQ(status, 429);
    EXPECT_EQ(body.at("data").at("reason"), "ya_refrescada_hoy");
    std::tie(status, body) = get("/api/v1/tasa/?refresh=true", "org-b");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(rate(body.at("data"), "oficial"), 38);
}

TEST_P(TasaRoutesTest, AFailedRefreshIsReportedAndDoesNotUseUpTheDay) {
    upstream.publish(36.5);
    ASSERT_TRUE(service->refresh());
    upstream.failing = true;
    auto [status, body] = get("/api/v1/tasa/?refresh=true");
    EXPECT_EQ(status, 503);
    EXPECT_EQ(body.at("success"), false);
    std::tie(status, body) = get("/api/v1/tasa/");
    EXPECT_EQ(rate(body.at("data"), "oficial"), 36.5);
    upstream.failing = false;
    std::tie(status, body) = get("/api/v1/tasa/?refresh=true");
    EXPECT_EQ(status, 200);
}

TEST_P(TasaRoutesTest, AnswersNeedASessionAndAValidDate) {
    service->set_manual({.oficial = 36.5, .fecha = "2024-05-01"});
    struct Case { std::string target; std::string org; int status; };
    // Without a session both reads answer 401, and the path without a trailing slash resolves too.
    // 2024-05-09 gets the manual rate of 2024-05-01, while 2024-04-09 precedes it and answers 404.
    // A day-first date or a missing fecha answers 422.
    for (const auto& c : {Case{"/api/v1/tasa/", "", 401}, Case{"/api/v1/tasa/historica?fecha=2024-05-01", "", 401},
                          Case{"/api/v1/tasa/", "org-a", 200}, Case{"/api/v1/tasa", "org-a", 200},
                          Case{"/api/v1/tasa/historica?fecha=2024-05-09", "org-a", 200},
                          Case{"/api/v1/tasa/historica?fecha=2024-04-09", "org-a", 404},
                          Case{"/api/v1/tasa/historica?fecha=09-05-2024", "org-a", 422},
                          Case{"/api/v1/tasa/historica", "org-a", 422}}) {
        const auto [status, body] = get(c.target, c.org);
        EXPECT_EQ(status, c.status) << c.target << " " << json::serialize(body);
        EXPECT_TRUE(body.at("message").is_string());
    }
}

NEGOVA_ON_BOTH_DATABASES(TasaServiceTest);
NEGOVA_ON_BOTH_DATABASES(TasaRoutesTest);

}  // namespace
}  // namespace negova::modules::tasa
