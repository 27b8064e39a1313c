/*
 * Exercises the rate rule and Repricing against a real store. RateRule checks rate_in_force on a
 * table of records, keys and custom rates. The fixture builds a TasaService with manual rates of
 * 36.5 official and 40 parallel, a Context pointing at it, an owner with a business, and a second
 * warehouse. The tests drive manual repricing, refusals, the scheduler and the test run through
 * the public methods, then read results back through ProductosService.
 */
#include "modules/tasa/repricing.hpp"

#include "db/test_store.hpp"
#include "http/testing/status_of.hpp"
#include "modules/almacenes/almacenes_service.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/tasa/rate_rule.hpp"
#include "modules/tasa/tasa_service.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::modules::tasa {
namespace {

namespace json = boost::json;
using auth::testing::RecordingMailer;
using http::testing::status_of;
using std::chrono::hours;

json::object obj(std::string_view text) { return json::parse(text).as_object(); }

TEST(RateRule, ThePointOfSaleRuleEverywhere) {
    // promedio averages the known rates: (36.5 + 40) / 2 = 38.25. When only paralelo is present
    // the result is 40, not 20.
    const auto both = json::parse(R"({"oficial": {"promedio": 36.5}, "paralelo": {"promedio": 40}, "euro": {"promedio": 39.8}})");
    const auto only_paralelo = json::parse(R"({"paralelo": {"promedio": 40}})");
    struct Case {
        const json::value& record;
        const char* key;
        double custom;
        double expected;
    } cases[] = {
        {both, "promedio", 0, 38.25},
        {only_paralelo, "promedio", 0, 40},  // never the average with a missing rate as 0
        {both, "personalizada", 0, 36.5},     // no custom rate: the official one
        {both, "personalizada", 45, 45},
        {both, "euro", 0, 39.8},
        {only_paralelo, "oficial", 0, 40},   // first known rate
        {json::value(nullptr), "oficial", 50, 50},
        {json::value(nullptr), "oficial", 0, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(rate_in_force(c.record, c.key, c.custom), c.expected) << c.key;
}

class RepricingTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Without a database the members below stay empty, and each test skips through GTEST_SKIP.
        if (!db) return;
        rates.emplace(*db, nullptr);
        // Only the official and parallel rates are set, so 'promedio' resolves to 38.25 throughout
        // these tests.
        rates->set_manual({.oficial = 36.5, .paralelo = 40});
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        // Repricing reads the current rates through ctx->tasa. Without it the record is null, and
        // with no custom rate the tests expect a rate of 0, which reprice refuses.
        ctx->tasa = &*rates;
        owner = auth::testing::owner_of_new_business(*ctx, mailer, "ana@negova.example");
        other_warehouse = std::string(
            almacenes::AlmacenesService(*ctx).create(owner, obj(R"({"nombre": "Depósito"})")).at("_id").as_string());
    }

    std::string product(std::string_view body) {
        return std::string(productos::ProductosService(*ctx).create(owner, obj(body)).at("_id").as_string());
    }
    json::object stored(const std::string& id) { return productos::ProductosService(*ctx).get(owner, id); }

    RecordingMailer mailer;
    std::optional<TasaService> rates;
    std::optional<Context> ctx;
    http::Actor owner;
    std::string other_warehouse;
    const common::Instant t0 = common::parse_iso8601("2026-12-16T12:00:00.000Z");
};

TEST_P(RepricingTest, BolivarPricesFollowTheDollarPriceInTheChosenWarehouseOnly) {
    if (!db) GTEST_SKIP();
    const auto here = product(R"({"nombre": "Chupeta", "precio_usd": 1.23, "precio_bs": 1,
        "presentaciones": [{"id": "unidad", "nombre": "Unidad", "factor": 1},
                           {"id": "caja", "nombre": "Caja x24", "factor": 24, "precio_usd": 7, "precio_bs": 1}],
        "variantes": [{"id": "v1", "nombre": "Fresa", "precio_usd": 1.5, "precio_bs": 1, "stock": 0}]})");
    const auto there = product(R"({"nombre": "Chicle", "precio_usd": 2, "precio_bs": 1, "warehouse_id": ")" +
                               other_warehouse + R"("})");
    const auto main = std::string(stored(here).at("warehouse_id").as_string());

    // Only the default warehouse is repriced. Chupeta and its Caja pack are counted; its base pack
    // and variant change without being counted. Chicle, in the other warehouse, keeps 1.
    const auto answer = Repricing(*ctx).update_prices(owner, "oficial", main, t0);
    EXPECT_EQ(answer.at("productos_actualizados").as_int64(), 2);  // the product and its pack
    EXPECT_EQ(answer.at("tasa_aplicada").as_double(), 36.5);
    const auto p = stored(here);
    EXPECT_EQ(p.at("precio_bs").as_double(), 44.9);  // 44.895 rounds half up
    EXPECT_EQ(p.at("presentaciones").at(0).at("precio_bs").as_double(), 44.9);
    // 7 × 36.5 = 255.5 and 1.5 × 36.5 = 54.75, each computed from the pack's or variant's own
    // dollar price.
    EXPECT_EQ(p.at("presentaciones").at(1).at("precio_bs").as_double(), 255.5);
    EXPECT_EQ(p.at("variantes").at(0).at("precio_bs").as_double(), 54.75);
    EXPECT_EQ(stored(there).at("precio_bs").as_double(), 1);

    // Within 6 hours: refused with when it opens again; after, every warehouse at the average.
    const auto refused = status_of([&] { Repricing(*ctx).update_prices(owner, "oficial", "all", t0 + hours(5)); });
    EXPECT_EQ(refused, 429);
    const auto all = Repricing(*ctx).update_prices(owner, "promedio", "all", t0 + hours(6));
    // Three rows are counted: both products and the Caja pack. Chicle becomes 2 × 38.25 = 76.5.
    EXPECT_EQ(all.at("productos_actualizados").as_int64(), 3);
    EXPECT_EQ(stored(there).at("precio_bs").as_double(), 76.5);
    // last_price_update moves to the second run's time, t0 plus 6 hours.
    EXPECT_EQ(Repricing(*ctx).settings(owner).at("config").at("last_price_update"), "2026-12-16T18:00:00.000Z");
}

TEST_P(RepricingTest, RefusalsChangeNothing) {
    if (!db) GTEST_SKIP();
    const auto id = product(R"({"nombre": "Pan", "precio_usd": 1, "precio_bs": 1})");
    const auto stranger = auth::testing::owner_of_new_business(*ctx, mailer, "otro@negova.example");
    const auto foreign = std::string(
        almacenes::AlmacenesService(*ctx).create(stranger, obj(R"({"nombre": "Ajeno"})")).at("_id").as_string());
    // An unknown key and another organization's warehouse are both refused before any write.
    EXPECT_EQ(status_of([&] { Repricing(*ctx).update_prices(owner, "bitcoin", "all", t0); }), 422);
    EXPECT_EQ(status_of([&] { Repricing(*ctx).update_prices(owner, "oficial", foreign, t0); }), 404);
    // 90 is not an allowed frequency, "diaria" becomes -1, bitcoin is not a rate key, the
    // warehouse belongs to another organization, and "si" is not a boolean.
    const std::string bad_settings[] = {R"({"frequency": 90})", R"({"frequency": "diaria"})", R"({"tasa": "bitcoin"})",
                                        R"({"warehouse_id": ")" + foreign + R"("})", R"({"enabled": "si"})"};
    for (const auto& body : bad_settings) {
        EXPECT_EQ(status_of([&] { Repricing(*ctx).save_settings(owner, obj(body), t0); }), 422) << body;
    }
    // None of the refusals touched prices or started the manual wait.
    EXPECT_EQ(stored(id).at("precio_bs").as_double(), 1);
    EXPECT_EQ(Repricing(*ctx).settings(owner).at("config").at("last_price_update"), nullptr);
}

TEST_P(RepricingTest, TheSchedulerRunsEachOrganizationOncePerTurn) {
    if (!db) GTEST_SKIP();
    const auto id = product(R"({"nombre": "Café", "precio_usd": 10, "precio_bs": 1})");
    Repricing repricing(*ctx);
    auto config = repricing.save_settings(owner, obj(R"({"enabled": true, "tasa": "paralelo", "frequency": 360})"), t0);
    // 360 minutes after t0 is t0 plus 6 hours.
    EXPECT_EQ(config.at("config").at("next_sync"), "2026-12-16T18:00:00.000Z");

    EXPECT_EQ(repricing.run_due(t0 + hours(5)), 0u);
    EXPECT_EQ(stored(id).at("precio_bs").as_double(), 1);
    // The run is due exactly at next_sync, and Café is priced at the parallel rate: 10 × 40 = 400.
    EXPECT_EQ(repricing.run_due(t0 + hours(6)), 1u);
    EXPECT_EQ(stored(id).at("precio_bs").as_double(), 400);
    // The first run moved next_sync to t0 plus 12 hours, so the same instant finds nothing due.
    EXPECT_EQ(repricing.run_due(t0 + hours(6)), 0u) << "one run per turn";

    // A long stop: one run when it comes back, and the next turn counted from then.
    EXPECT_EQ(repricing.run_due(t0 + hours(30)), 1u);
    config = repricing.settings(owner);
    EXPECT_EQ(config.at("config").at("last_sync"), "2026-12-17T18:00:00.000Z");
    EXPECT_EQ(config.at("config").at("next_sync"), "2026-12-18T00:00:00.000Z");

    // Disabling clears next_sync, so nothing is due even much later.
    repricing.save_settings(owner, obj(R"({"enabled": false})"), t0 + hours(31));
    EXPECT_EQ(repricing.run_due(t0 + hours(100)), 0u);
    EXPECT_EQ(repricing.settings(owner).at("config").at("next_sync"), nullptr);

    // The test run uses the saved settings whether or not the schedule is on.
    rates->set_manual({.paralelo = 42});
    EXPECT_EQ(repricing.trigger(owner, t0 + hours(101)).at("tasa_aplicada").as_double(), 42);
    EXPECT_EQ(stored(id).at("precio_bs").as_double(), 420);
}

// Instantiates the parameterized suite declared with TEST_P.
NEGOVA_ON_BOTH_DATABASES(RepricingTest);

}  // namespace
}  // namespace negova::modules::tasa
