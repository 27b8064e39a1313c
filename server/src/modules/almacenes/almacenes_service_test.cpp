/*
 * Tests the warehouse service against each database the helper macro covers; every test skips when
 * no database is available. Each fixture starts a fresh business, which brings its main warehouse,
 * and adds a second one named "Depósito". Helpers create products through `ProductosService`, send
 * transfers, and read stock back. The tests cover the single-main rule, refused deletions, stock
 * moving between copies of one product, refused transfers leaving stock untouched, and isolation
 * between organizations.
 */
#include "modules/almacenes/almacenes_service.hpp"

#include "db/test_store.hpp"
#include "http/testing/status_of.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/productos/productos_service.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::modules::almacenes {
namespace {

namespace json = boost::json;
using auth::testing::RecordingMailer;
using http::testing::status_of;

json::object obj(const std::string& text) { return json::parse(text).as_object(); }

class AlmacenesServiceTest : public db::testing::StoreTest {
protected:
    // With no database, SetUp stops early and each test then skips.
    void SetUp() override {
        StoreTest::SetUp();
        if (!db) return;
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        owner = auth::testing::owner_of_new_business(*ctx, mailer, "ana@negova.example");
        service.emplace(*ctx);
        // Right after the business is created it has exactly one warehouse, so the first listed
        // one is the main warehouse.
        main = id_of(service->list(owner).at("warehouses").at(0));
        // Sent in upper case so that a later check can see the colour stored in lower case.
        deposito = id_of(service->create(owner, obj(R"({"nombre": "Depósito", "color": "#FF5B64", "icon": "truck"})")));
    }

    static std::string id_of(const json::value& v) { return std::string(v.at("_id").as_string()); }

    std::string product(const std::string& members) {
        return id_of(productos::ProductosService(*ctx).create(owner, obj(members)));
    }

    json::object transfer(const std::string& item, const std::string& from, const std::string& to, double cantidad) {
        return service->transfer(owner, json::object{{"tipo_item", "producto"}, {"item_id", item}, {"from_warehouse_id", from},
                                                     {"to_warehouse_id", to}, {"cantidad", cantidad}});
    }

    json::value stock_of(const std::string& id) { return productos::ProductosService(*ctx).get(owner, id).at("stock"); }

    RecordingMailer mailer;
    // Kept in optionals so they can be built after `StoreTest::SetUp` has provided `db`.
    std::optional<Context> ctx;
    std::optional<AlmacenesService> service;
    http::Actor owner;
    std::string main, deposito;
};

TEST_P(AlmacenesServiceTest, KeepsExactlyOneMainWarehouse) {
    if (!db) GTEST_SKIP();
    const auto list = [&] { return service->list(owner).at("warehouses").as_array(); };
    EXPECT_EQ(list().at(0).at("nombre"), "Almacén Principal");  // every new business starts with one
    EXPECT_FALSE(service->get(owner, deposito).at("is_default").as_bool());

    // Making the depot main must leave exactly one main warehouse and put the depot first in the
    // list.
    service->update(owner, deposito, obj(R"({"is_default": true, "descripcion": "Atrás"})"));
    int mains = 0;
    for (const auto& w : list()) mains += w.at("is_default").as_bool() ? 1 : 0;
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(id_of(list().at(0)), deposito);
    EXPECT_EQ(service->get(owner, deposito).at("color"), "#ff5b64");  // kept: not sent

    // `false` does not unset the main warehouse, so the depot stays main and deleting it then
    // gives 409.
    service->update(owner, deposito, obj(R"({"is_default": false})"));  // ignored: another must be made main
    EXPECT_TRUE(service->get(owner, deposito).at("is_default").as_bool());

    EXPECT_EQ(status_of([&] { service->remove(owner, deposito); }), 409);
    // A blank name, a colour not in #RRGGBB form, and an icon outside the allowed list are each
    // refused with 422.
    EXPECT_EQ(status_of([&] { service->create(owner, obj(R"({"nombre": " "})")); }), 422);
    EXPECT_EQ(status_of([&] { service->create(owner, obj(R"({"nombre": "X", "color": "red"})")); }), 422);
    EXPECT_EQ(status_of([&] { service->create(owner, obj(R"({"nombre": "X", "icon": "<svg>"})")); }), 422);
}

TEST_P(AlmacenesServiceTest, RefusesToDeleteAWarehouseThatHoldsProducts) {
    if (!db) GTEST_SKIP();
    // A product placed in the depot gives it a product count, which blocks deletion until the
    // product is removed.
    const auto id = product(R"({"nombre": "Aceite", "precio_usd": 3, "precio_bs": 109.5, "warehouse_id": ")" + deposito + "\"}");
    EXPECT_EQ(status_of([&] { service->remove(owner, deposito); }), 409);
    productos::ProductosService(*ctx).remove(owner, id);
    service->remove(owner, deposito);
    EXPECT_EQ(status_of([&] { service->get(owner, deposito); }), 404);

    // A second business gets 404 both reading and deleting the first business's main warehouse.
    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otro@negova.example");
    EXPECT_EQ(status_of([&] { service->get(other, main); }), 404);
    EXPECT_EQ(status_of([&] { service->remove(other, main); }), 404);
}

TEST_P(AlmacenesServiceTest, TransfersMoveStockBetweenCopiesOfOneProduct) {
    if (!db) GTEST_SKIP();
    const auto harina = product(R"({"nombre": "Harina PAN", "precio_usd": 1.2, "precio_bs": 43.8, "stock": 10, "categoria": "Víveres"})");

    // Moving 4 of 10 creates a copy in the depot, leaving 6 in the main warehouse and 4 in the
    // depot.
    const auto first = transfer(harina, main, deposito, 4);
    const auto copy = std::string(first.at("destino").at("product_id").as_string());
    EXPECT_NE(copy, harina);
    EXPECT_EQ(stock_of(harina).as_int64(), 6);
    EXPECT_EQ(stock_of(copy).as_int64(), 4);
    const auto copied = productos::ProductosService(*ctx).get(owner, copy);
    EXPECT_EQ(copied.at("nombre"), "Harina PAN");
    EXPECT_EQ(copied.at("precio_usd").as_double(), 1.2);
    EXPECT_EQ(copied.at("warehouse_id").as_string(), deposito);

    // Back again, by the copy's id: the same two records, no third one.
    transfer(copy, deposito, main, 1);
    // 6 + 1 = 7 in the main warehouse and 3 left in the depot; the candidates list still shows a
    // single product totalling 10.
    EXPECT_EQ(stock_of(harina).as_int64(), 7);
    EXPECT_EQ(service->transfer_candidates(owner).at("products").as_array().size(), 1u);
    const auto item = service->transfer_candidates(owner).at("products").at(0);
    EXPECT_EQ(item.at("total_stock").as_int64(), 10);
    EXPECT_EQ(item.at("stocks_by_warehouse").at(deposito).as_int64(), 3);

    // Exactly the source stock is accepted; one more is refused and nothing moves.
    try {
        // 8 is one more than the 7 in the origin, so it must be refused with the exact message,
        // and then all 7 can move, leaving 0 and 10.
        transfer(harina, main, deposito, 8);
        ADD_FAILURE() << "one unit more than the source holds was moved";
    } catch (const http::ApiError& e) {
        EXPECT_STREQ(e.what(), "La cantidad (8 uds) supera el stock disponible en el origen (7 uds)");
    }
    transfer(harina, main, deposito, 7);
    EXPECT_EQ(stock_of(harina).as_int64(), 0);
    EXPECT_EQ(stock_of(copy).as_int64(), 10);

    // Asks for 2 rows: the newest, the 7-unit move, comes first, while the total counts all 3
    // transfers.
    const auto [history, meta] = service->history(owner, "2", "0");
    EXPECT_EQ(meta.at("total").as_int64(), 3);
    EXPECT_EQ(history.at("transferencias").as_array().size(), 2u);
    EXPECT_EQ(history.at("transferencias").at(0).at("cantidad").as_int64(), 7);
    EXPECT_EQ(history.at("transferencias").at(0).at("from_warehouse_nombre"), "Almacén Principal");
}

TEST_P(AlmacenesServiceTest, RefusesTransfersItCannotCarryOut) {
    if (!db) GTEST_SKIP();
    const auto harina = product(R"({"nombre": "Harina PAN", "precio_usd": 1.2, "precio_bs": 43.8, "stock": 10})");
    const auto queso = product(R"({"nombre": "Queso", "precio_usd": 5, "precio_bs": 182.5, "stock": 2.5, "sold_by_weight": true})");
    const auto franela = product(R"({"nombre": "Franela", "precio_usd": 8, "precio_bs": 292,
        "variantes": [{"id": "s", "nombre": "S", "stock": 3}]})");
    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otro@negova.example");
    const auto foreign = id_of(service->list(other).at("warehouses").at(0));

    // Each refusal is checked by status, and afterwards the 10 units of flour must be unchanged.
    EXPECT_EQ(status_of([&] { transfer(harina, main, deposito, 1.5); }), 422);  // whole units only
    EXPECT_EQ(status_of([&] { transfer(harina, main, main, 1); }), 422);
    EXPECT_EQ(status_of([&] { transfer(harina, main, deposito, 0); }), 422);
    EXPECT_EQ(status_of([&] { transfer(harina, main, foreign, 1); }), 404);
    // The depot has no copy of the flour yet, so nothing is available there.
    EXPECT_EQ(status_of([&] { transfer(harina, deposito, main, 1); }), 422);  // nothing there
    EXPECT_EQ(status_of([&] { transfer(franela, main, deposito, 1); }), 422);
    EXPECT_EQ(status_of([&] {
                  service->transfer(owner, obj(R"({"tipo_item": "ingrediente", "item_id": "x", "from_local_id": "a", "to_local_id": "b", "cantidad": 1})"));
              }),
              422);
    EXPECT_EQ(stock_of(harina).as_int64(), 10);

    // 2.5 − 1.25 leaves 1.25 of a product sold by weight.
    transfer(queso, main, deposito, 1.25);  // by weight: decimals move
    EXPECT_EQ(stock_of(queso).as_double(), 1.25);
}

NEGOVA_ON_BOTH_DATABASES(AlmacenesServiceTest);

}  // namespace
}  // namespace negova::modules::almacenes
