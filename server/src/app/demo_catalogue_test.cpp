/*
 * Runs on both supported databases. It makes the demo account, seeds its catalogue and checks
 * through the services that the shop has two warehouses with stock in the back one. It also looks
 * for weighed items, pack presentations, exactly one product with variants, and an inventory value
 * that counts products without cost.
 */
#include "app/demo_catalogue.hpp"

#include "db/test_store.hpp"
#include "modules/almacenes/almacenes_service.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/productos/productos_service.hpp"

#include <gtest/gtest.h>

namespace negova::app {
namespace {

class DemoCatalogueTest : public db::testing::StoreTest {};

TEST_P(DemoCatalogueTest, TheDemoBusinessOpensOnAWorkingShop) {
    // Skips when this run has no store for the database under test.
    if (!db) GTEST_SKIP();
    modules::auth::testing::RecordingMailer mailer;
    modules::Context ctx{*db, "test", modules::auth::testing::cheap_settings(), &mailer};
    const auto demo = modules::auth::Accounts(ctx).seed_demo();
    ASSERT_TRUE(demo);
    seed_demo_catalogue(ctx, demo->first);

    const auto org = db->read_value([&](db::Tx& tx) { return tx.query("SELECT _id FROM organizations").rows.at(0).text(0); });
    const http::Actor owner{"", org, "owner", {"*"}, "", http::Credential::cookie};
    const auto warehouses = modules::almacenes::AlmacenesService(ctx).list(owner).at("warehouses").as_array();
    ASSERT_EQ(warehouses.size(), 2u);
    EXPECT_GT(warehouses.at(1).at("product_count").as_int64(), 0);  // the back room holds stock too

    // A page size of 2500 fetches the whole catalogue in one page.
    const auto all = modules::productos::ProductosService(ctx).list(owner, {.per_page = "2500"});
    EXPECT_GE(all.meta.at("total").as_int64(), 60);
    int by_weight = 0, packs = 0, variants = 0;
    for (const auto& p : all.data.at("products").as_array()) {
        by_weight += p.at("sold_by_weight").as_bool() ? 1 : 0;
        packs += p.at("presentaciones").as_array().size() > 1 ? 1 : 0;
        variants += p.at("variantes").as_array().size() >= 6 ? 1 : 0;
    }
    EXPECT_GE(by_weight, 5);
    EXPECT_GE(packs, 10);
    // Only the T-shirt has six variants, so exactly one product should match.
    EXPECT_EQ(variants, 1);
    const auto& value = all.data.at("valor_inventario");
    EXPECT_GT(value.at("usd").as_double(), 0);
    EXPECT_GT(value.at("productos_sin_costo").as_int64(), 0);
}

NEGOVA_ON_BOTH_DATABASES(DemoCatalogueTest);

}  // namespace
}  // namespace negova::app
