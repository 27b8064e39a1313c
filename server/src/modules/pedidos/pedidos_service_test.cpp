/*
 * Service tests against a real store, run on each database by the parameterised fixture. SetUp
 * makes an owner and a product with 10 units and three packs: unidad (factor 1), bulto (factor 20)
 * and caja (factor 12, own count of 2). The tests then check stock counts, history, averages and
 * refusals.
 */
#include "modules/pedidos/pedidos_service.hpp"

#include "common/ids.hpp"
#include "common/time.hpp"
#include "db/test_store.hpp"
#include "http/testing/status_of.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/productos/stock_ledger.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::modules::pedidos {
namespace {

namespace json = boost::json;
using auth::testing::RecordingMailer;
using http::testing::status_of;

json::object obj(std::string_view text) { return json::parse(text).as_object(); }

class PedidosServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Without a database the context stays empty and every test skips.
        if (!db) return;
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        owner = auth::testing::owner_of_new_business(*ctx, mailer, "ana@negova.example");
        product = std::string(productos::ProductosService(*ctx)
                                  .create(owner, obj(R"({"nombre": "Harina PAN", "precio_usd": 1.5, "precio_bs": 54.75,
            "stock": 10, "presentaciones": [{"id": "unidad", "nombre": "Unidad", "factor": 1},
              {"id": "bulto", "nombre": "Bulto x20", "factor": 20, "precio_usd": 27, "precio_bs": 985.5},
              {"id": "caja", "nombre": "Caja x12", "factor": 12, "precio_usd": 17, "precio_bs": 620.5,
               "stock_propio": 2}]})"))
                                  .at("_id")
                                  .as_string());
    }

    json::object add(std::string body) {
        // Splices the given members after product_id, so each body is written without its braces.
        return PedidosService(*ctx).create(owner, obj(R"({"product_id": ")" + product + "\", " + body + "}"));
    }
    json::object history() { return PedidosService(*ctx).list(owner, product); }
    json::object stored() { return productos::ProductosService(*ctx).get(owner, product); }
    std::int64_t caja_stock() {
        const auto product_now = stored();
        for (const auto& p : product_now.at("presentaciones").as_array()) {
            if (p.at("id") == "caja") return p.at("stock_propio").to_number<std::int64_t>();
        }
        // -1 marks that no caja pack was found.
        return -1;
    }

    RecordingMailer mailer;
    std::optional<Context> ctx;
    http::Actor owner;
    std::string product;
};

TEST_P(PedidosServiceTest, EntriesAddStockAndDeletingOneTakesBackExactlyWhatItAdded) {
    if (!db) GTEST_SKIP();
    const auto loose = add(R"("cantidad": 30, "costo_usd": 1.0, "costo_bs": 36.5, "tasa_tipo": "oficial",
        "tasa_valor": 36.5, "proveedor": "Alimentos Polar", "notas": "None", "fecha_pedido": "2026-01-10")");
    // A pack without its own count adds its units to the product's count.
    const auto bultos = add(R"("presentacion_id": "bulto", "cantidad_presentaciones": 2, "costo_presentacion_usd": 24,
        "fecha_pedido": "2026-02-01")");
    // A pack with its own count gets the packs.
    const auto cajas = add(R"("presentacion_id": "caja", "cantidad_presentaciones": 3, "costo_presentacion_usd": 13.8)");
    // The product count gains the 30 loose units and the 40 bulto units; the 3 cajas go only to
    // the caja's own count.
    EXPECT_EQ(stored().at("stock").as_int64(), 10 + 30 + 40);
    EXPECT_EQ(caja_stock(), 2 + 3);

    const auto h = history();
    ASSERT_EQ(h.at("total").as_uint64(), 3u);
    // The caja entry has no fecha_pedido, so it gets today's date and sorts first.
    const auto& newest = h.at("pedidos").at(0);  // today's entry first
    // 3 cajas × 12 = 36 units at 13.8 / 12 = 1.15 each.
    EXPECT_EQ(newest.at("cantidad").as_int64(), 36);
    EXPECT_EQ(newest.at("costo_usd").as_double(), 1.15);
    EXPECT_EQ(newest.at("presentacion_nombre"), "Caja x12");
    // The bulto's unit cost is 24 / 20 = 1.2.
    EXPECT_EQ(h.at("pedidos").at(1).at("costo_usd").as_double(), 1.2);
    // The "None" notes came back as empty text.
    EXPECT_EQ(h.at("pedidos").at(2).at("notas"), "");
    // (30 × 1.00 + 40 × 1.20 + 36 × 1.15) ÷ 106
    EXPECT_NEAR(h.at("costo_promedio_usd").as_double(), 1.126415, 1e-6);
    EXPECT_EQ(h.at("costo_promedio_bs").as_double(), 36.5);  // only one entry carries a bolívar cost

    PedidosService service(*ctx);
    service.remove(owner, std::string(cajas.at("_id").as_string()));
    service.remove(owner, std::string(bultos.at("_id").as_string()));
    // Deleting returns exactly what each entry added: caja back to 2, product count 80 − 40 = 40.
    EXPECT_EQ(caja_stock(), 2);
    EXPECT_EQ(stored().at("stock").as_int64(), 40);
    EXPECT_EQ(history().at("total").as_uint64(), 1u);
    // A second delete of the same entry finds nothing.
    EXPECT_EQ(status_of([&] { service.remove(owner, std::string(cajas.at("_id").as_string())); }), 404);

    // Sold meanwhile: the units are gone, so taking them back is refused and nothing changes.
    db->write([&](db::Tx& tx) {
        // Selling 35 of the 40 units leaves 5, fewer than the 30 the loose entry added.
        productos::apply_stock_change(tx, {owner.org_id, {product, {}, {}}, -35'000, "venta", "v1", owner.user_id},
                                      common::now_utc());
    });
    EXPECT_EQ(status_of([&] { service.remove(owner, std::string(loose.at("_id").as_string())); }), 422);
    EXPECT_EQ(history().at("total").as_uint64(), 1u);
}

TEST_P(PedidosServiceTest, PurchaseEntriesAndOtherOrganizationsAreOutOfReach) {
    if (!db) GTEST_SKIP();
    // An entry built the way a purchase would build it (compra_id set), with 5000 milli, that is 5
    // units, so the stock goes from 10 to 15.
    repo::StockEntry from_invoice;
    from_invoice.id = common::new_id();
    from_invoice.producto_id = product;
    from_invoice.delta_milli = from_invoice.cantidad_milli = 5000;
    from_invoice.costo_usd_micros = 900'000;
    from_invoice.fecha_pedido = "2026-03-01";
    from_invoice.compra_id = common::new_id();
    from_invoice.created_at = common::now_utc();
    db->write([&](db::Tx& tx) { record_entry(tx, owner.org_id, owner.user_id, from_invoice); });
    EXPECT_EQ(stored().at("stock").as_int64(), 15);
    // The 409 leaves the stock unchanged.
    EXPECT_EQ(status_of([&] { PedidosService(*ctx).remove(owner, from_invoice.id); }), 409);
    EXPECT_EQ(stored().at("stock").as_int64(), 15);

    const auto stranger = auth::testing::owner_of_new_business(*ctx, mailer, "otro@negova.example");
    // Another organization gets 404 on delete and create, and an empty list.
    EXPECT_EQ(status_of([&] { PedidosService(*ctx).remove(stranger, from_invoice.id); }), 404);
    EXPECT_EQ(PedidosService(*ctx).list(stranger, product).at("total").as_uint64(), 0u);
    EXPECT_EQ(status_of([&] {
                  PedidosService(*ctx).create(stranger, obj(R"({"product_id": ")" + product + R"(", "cantidad": 1})"));
              }),
              404);
}

TEST_P(PedidosServiceTest, BadEntriesAreRefusedAndChangeNothing) {
    if (!db) GTEST_SKIP();
    // Each body is refused with 422: zero, negative, fractional or non-numeric quantities; a
    // missing quantity; a negative cost; an impossible or future date; an unknown pack; a missing
    // or fractional pack count; an unknown variant.
    const std::string refused[] = {
        R"("cantidad": 0)",
        R"("cantidad": -3)",
        R"("cantidad": 1.5)",  // sold by the unit
        R"("cantidad": "diez")",
        R"("costo_usd": 1)",
        R"("cantidad": 1, "costo_usd": -1)",
        R"("cantidad": 1, "fecha_pedido": "2026-13-01")",
        R"("cantidad": 1, "fecha_pedido": "2999-01-01")",
        R"("presentacion_id": "palet", "cantidad_presentaciones": 1)",
        R"("presentacion_id": "bulto")",
        R"("presentacion_id": "bulto", "cantidad_presentaciones": 1.5)",
        R"("variante_id": "talla-s", "cantidad": 1)",
    };
    for (const auto& body : refused) EXPECT_EQ(status_of([&] { add(body); }), 422) << body;
    // A body without product_id is refused too.
    EXPECT_EQ(status_of([&] { PedidosService(*ctx).create(owner, obj(R"({"cantidad": 1})")); }), 422);
    EXPECT_EQ(history().at("total").as_uint64(), 0u);
    // After all the refusals, no entry exists and the stock is still the initial 10.
    EXPECT_EQ(stored().at("stock").as_int64(), 10);
}

// Instantiates every test of the fixture for each supported database.
NEGOVA_ON_BOTH_DATABASES(PedidosServiceTest);

}  // namespace
}  // namespace negova::modules::pedidos
