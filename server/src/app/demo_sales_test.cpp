/*
 * Seeds the demo account, its catalogue and its sales at one fixed instant, then reads the stored
 * sales, sale settings, warehouses and customers back. It checks that seeding produced a gap-free,
 * date-ordered run covering every kind of sale. The test runs once per database backend and skips
 * when the fixture has no store.
 */
#include "app/demo_sales.hpp"

#include "app/demo_catalogue.hpp"
#include "db/test_store.hpp"
#include "modules/auth/auth_testing.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <set>

namespace negova::app {
namespace {

class DemoSalesTest : public db::testing::StoreTest {};

TEST_P(DemoSalesTest, TheDemoBusinessHasDaysOfSalesOfEveryKind) {
    // Skipped when the fixture has no store for this backend.
    if (!db) GTEST_SKIP();
    modules::auth::testing::RecordingMailer mailer;
    modules::Context ctx{*db, "test", modules::auth::testing::cheap_settings(), &mailer};
    const auto demo = modules::auth::Accounts(ctx).seed_demo();
    ASSERT_TRUE(demo);
    seed_demo_catalogue(ctx, demo->first);
    // 15:00Z is 11:00 in Caracas (UTC−4), so the Caracas day of `now` began at 04:00Z, the upper
    // bound checked in the loop.
    const auto now = common::parse_iso8601("2026-03-10T15:00:00.000Z");
    seed_demo_sales(ctx, demo->first, now);

    const auto rows = db->read_value([&](db::Tx& tx) {
        return tx.query("SELECT numero_venta, fecha, estado, metodo_pago, doc FROM ventas ORDER BY numero_venta").rows;
    });
    ASSERT_GE(rows.size(), 8u);
    // The point of sale opens on the main warehouse.
    const auto [config, main] = db->read_value([&](db::Tx& tx) {
        return std::pair{tx.query("SELECT doc FROM ventas_config").rows.at(0).text(0),
                         tx.query("SELECT _id FROM almacenes WHERE is_default = 1").rows.at(0).text(0)};
    });
    EXPECT_EQ(boost::json::parse(config).at("warehouse_id"), main.c_str());
    std::set<std::string> kinds;
    std::string previous;
    int with_change = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto fecha = rows[i].text("fecha");
        // Sale numbers run 1, 2, 3… with no gaps, in the same order as their dates.
        EXPECT_EQ(rows[i].integer("numero_venta"), static_cast<std::int64_t>(i + 1));
        EXPECT_GT(fecha, previous);  // numbered in the order they were dated
        EXPECT_GE(fecha, "2026-03-05");
        EXPECT_LT(fecha, "2026-03-10T04:00:00.000Z");  // before the day of `now` began in Caracas
        previous = fecha;
        kinds.insert(rows[i].text("estado") + "/" + rows[i].text("metodo_pago"));
        // A positive vuelto_usd marks a cash sale that gave change; at least one is required after
        // the loop.
        with_change += boost::json::parse(rows[i].text("doc")).at("vuelto_usd").to_number<double>() > 0 ? 1 : 0;
    }
    // The bare "pendiente/" requires at least one pendiente sale with an empty payment method.
    for (const auto* kind : {"activa/efectivo", "activa/efectivo_bs", "activa/mixto", "activa/pago_movil", "pendiente/",
                             "en_cuotas/en_cuotas"}) {
        EXPECT_TRUE(kinds.contains(kind)) << kind;
    }
    const auto [customers, owing] = db->read_value([&](db::Tx& tx) {
        return std::pair{tx.query("SELECT COUNT(*) FROM clientes").rows.at(0).integer(0),
                         tx.query("SELECT COUNT(*) FROM clientes WHERE deuda_usd_cents > 0").rows.at(0).integer(0)};
    });
    // Exactly two customers, and both carry a debt.
    EXPECT_EQ(customers, 2);
    EXPECT_EQ(owing, 2);
    EXPECT_GE(with_change, 1);
}

NEGOVA_ON_BOTH_DATABASES(DemoSalesTest);

}  // namespace
}  // namespace negova::app
