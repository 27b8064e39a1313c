/*
 * Tests ProductosService against a real store, run on both databases by NEGOVA_ON_BOTH_DATABASES;
 * each test skips when the fixture has no database. The fixture creates a business owner whose
 * organization has a main warehouse. It offers helpers to create products from JSON text, list
 * them, read their names and count a product's ledger movements. The cases cover stored values and
 * rounding, partial updates, organization scoping, search and paging, totals following writes,
 * stale-count conflicts, custom columns and concurrent sales.
 */
#include "modules/productos/productos_service.hpp"

#include "common/time.hpp"
#include "db/test_store.hpp"
#include "http/errors.hpp"
#include "http/testing/status_of.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/productos/stock_ledger.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace negova::modules::productos {
namespace {

namespace json = boost::json;
using auth::testing::RecordingMailer;
using http::testing::status_of;

json::object obj(std::string_view text) { return json::parse(text).as_object(); }

class ProductosServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!db) return;
        // owner_of_new_business uses this ctx and mailer to create the owner that every test acts
        // as.
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        owner = auth::testing::owner_of_new_business(*ctx, mailer, "ana@negova.example");
        // Kept so the tests can check that a product sent without a warehouse lands in the main
        // one.
        main_warehouse = db->read_value([&](db::Tx& tx) { return *repo::main_warehouse(tx, owner.org_id); });
    }

    std::string create(std::string_view body) {
        // Returns only the new product's _id; the tests read everything else back through get or
        // list.
        return std::string(ProductosService(*ctx).create(owner, obj(body)).at("_id").as_string());
    }

    ListAnswer list(ListQuery q) { return ProductosService(*ctx).list(owner, q); }

    std::vector<std::string> names(const ListAnswer& a) {
        std::vector<std::string> out;
        for (const auto& p : a.data.at("products").as_array()) out.emplace_back(p.at("nombre").as_string());
        return out;
    }

    // Counts the ledger rows written for a product id, which shows whether a save moved stock.
    std::int64_t movements(const std::string& product) {
        return db->read_value([&](db::Tx& tx) {
            return tx.query("SELECT COUNT(*) FROM stock_movimientos WHERE producto_id = $1", {product}).rows[0].integer(0);
        });
    }

    RecordingMailer mailer;
    std::optional<Context> ctx;
    http::Actor owner;
    std::string main_warehouse;
};

TEST_P(ProductosServiceTest, StoresTheRecordAndAnswersItInBothShapes) {
    if (!db) GTEST_SKIP();
    // Prices are rounded on the way in (1.235 is answered as 1.24) and the cost keeps six
    // decimals. The packs send no stock_propio, so only the product's count of 24 moves the
    // ledger.
    const auto id = create(R"({"nombre": "Refresco 2L", "precio_usd": 1.235, "precio_bs": 45.1, "costo_usd": 0.8765432,
        "stock": 24, "categoria": "Bebidas", "caracteristicas": {"Sabor": "Cola"},
        "presentaciones": [{"id": "unidad", "nombre": "Unidad", "factor": 1},
                           {"id": "caja", "nombre": "Caja x6", "factor": 6, "precio_usd": 7, "precio_bs": 255.5}]})");
    const auto p = ProductosService(*ctx).get(owner, id);
    EXPECT_EQ(p.at("warehouse_id").as_string(), main_warehouse);  // none sent: the main warehouse
    EXPECT_EQ(p.at("precio_usd").as_double(), 1.24);
    EXPECT_EQ(p.at("precio").at("bs").as_double(), 45.1);
    EXPECT_EQ(p.at("costo").at("$").as_double(), 0.876543);
    EXPECT_EQ(p.at("stock").as_int64(), 24);
    EXPECT_EQ(p.at("caracteristicas").at("Sabor"), "Cola");
    EXPECT_EQ(p.at("presentaciones").at(1).at("nombre"), "Caja x6");
    EXPECT_EQ(movements(id), 1);  // the first count went through the ledger
}

TEST_P(ProductosServiceTest, UpdateChangesOnlyWhatIsSent) {
    if (!db) GTEST_SKIP();
    const auto id = create(R"({"nombre": "Queso blanco", "precio_usd": 5, "precio_bs": 182.5, "stock": 3.5,
        "sold_by_weight": true, "proveedor": "Lácteos Andinos", "costo_usd": 3})");
    ProductosService service(*ctx);
    // Neither update sends stock, so the 3.5 stored in thousandths stands and the movement count
    // stays at 1.
    service.update(owner, id, obj(R"({"precio_usd": 5.5, "precio_bs": 200.75})"));
    service.update(owner, id, obj(R"({"stock_minimo": 1.5, "proveedor": "Quesera El Tocuyo"})"));
    const auto p = service.get(owner, id);
    EXPECT_EQ(p.at("precio_usd").as_double(), 5.5);
    EXPECT_EQ(p.at("stock").as_double(), 3.5);
    EXPECT_EQ(p.at("stock_minimo").as_double(), 1.5);
    EXPECT_EQ(p.at("proveedor"), "Quesera El Tocuyo");
    EXPECT_EQ(p.at("costo_usd").as_double(), 3);
    EXPECT_EQ(movements(id), 1);  // no count changed

    // A stock change without stock_cargado skips the stale check and adds one ajuste movement.
    service.update(owner, id, obj(R"({"stock": 2})"));
    EXPECT_EQ(service.get(owner, id).at("stock").as_int64(), 2);
    EXPECT_EQ(movements(id), 2);
}

TEST_P(ProductosServiceTest, ReachesOnlyLiveProductsOfTheCallersOrganization) {
    if (!db) GTEST_SKIP();
    const auto id = create(R"({"nombre": "Arroz", "precio_usd": 1, "precio_bs": 36.5})");
    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otro@negova.example");
    ProductosService service(*ctx);
    EXPECT_EQ(status_of([&] { service.get(other, id); }), 404);
    EXPECT_EQ(status_of([&] { service.update(other, id, obj(R"({"nombre": "Mío"})")); }), 404);
    EXPECT_EQ(status_of([&] { service.remove(other, id); }), 404);
    // The owner's warehouse id sent by another organization fails placement with 422, not 404.
    EXPECT_EQ(status_of([&] { service.create(other, obj(R"({"nombre": "X", "precio_usd": 1, "precio_bs": 1, "warehouse_id": ")" +
                                                         main_warehouse + R"("})")); }),
              422);  // a warehouse of another organization
    auto nobody = owner;
    nobody.org_id.clear();
    // Clearing org_id makes writing_org refuse with 403.
    EXPECT_EQ(status_of([&] { service.create(nobody, obj(R"({"nombre": "X", "precio_usd": 1, "precio_bs": 1})")); }), 403);

    service.remove(owner, id);
    EXPECT_EQ(status_of([&] { service.get(owner, id); }), 404);
    EXPECT_EQ(status_of([&] { service.remove(owner, id); }), 404);
    // The soft-deleted product no longer counts in the list total.
    EXPECT_EQ(list({}).meta.at("total").as_int64(), 0);
}

TEST_P(ProductosServiceTest, ListsWithSearchFiltersSortAndPaging) {
    if (!db) GTEST_SKIP();
    create(R"({"nombre": "Café molido", "precio_usd": 4, "precio_bs": 146, "stock": 2, "categoria": "Víveres", "costo_usd": 3})");
    create(R"({"nombre": "Azúcar", "precio_usd": 1.5, "precio_bs": 54.75, "stock": 10, "categoria": "Víveres",
              "presentaciones": [{"nombre": "Bulto", "factor": 24, "precio_usd": 30, "precio_bs": 1095, "barcode_externo": "7591112223334"}]})");
    create(R"({"nombre": "CAFE molido", "precio_usd": 4, "precio_bs": 146, "stock": 0, "categoria": "Bebidas"})");
    create(R"({"nombre": "Jabón 100%", "precio_usd": 1, "precio_bs": 36.5, "categoria": "Limpieza", "costo_usd": 0.5})");

    // Search folds accents and case, so "cafe" finds both spellings.
    EXPECT_EQ(names(list({.search = "cafe"})), (std::vector<std::string>{"Café molido", "CAFE molido"}));
    EXPECT_EQ(names(list({.search = "7591112223334"})), std::vector<std::string>{"Azúcar"});  // a pack's code
    EXPECT_EQ(names(list({.search = "100%"})), std::vector<std::string>{"Jabón 100%"});
    // The SQL wildcard "_" is matched as plain text, and no name contains it.
    EXPECT_EQ(list({.search = "_"}).meta.at("total").as_int64(), 0);  // wildcards are text
    // Only these two lack costo_usd; Café molido and Jabón 100% carry one.
    EXPECT_EQ(names(list({.sin_costo = true})), (std::vector<std::string>{"Azúcar", "CAFE molido"}));
    // The two café names, equal once folded, are the only repeated pair.
    EXPECT_EQ(list({.repetidos = true}).meta.at("total").as_int64(), 2);
    // Víveres sorts last by category, so descending order puts one of its products first.
    EXPECT_EQ(names(list({.sort_by = "categoria", .sort_order = "desc"})).front(), "Café molido");

    // Four products at three per page make two pages; the second holds only the last by name.
    const auto page = list({.page = "2", .per_page = "3"});
    EXPECT_EQ(names(page), std::vector<std::string>{"Jabón 100%"});
    EXPECT_EQ(page.meta.at("pages").as_int64(), 2);
    EXPECT_TRUE(page.data.at("selected_warehouse_id").is_null());
    EXPECT_EQ(page.data.at("column_config").at("column_order").as_array().size(), 7u);

    const auto value = list({}).data.at("valor_inventario").as_object();
    EXPECT_EQ(value.at("usd").as_double(), 23);  // 2 × 4 + 10 × 1.5
    // Café molido (2) and Azúcar (10) have stock; CAFE molido has 0 and Jabón 100% none.
    EXPECT_EQ(value.at("productos_con_stock").as_int64(), 2);
    EXPECT_EQ(value.at("productos_sin_costo").as_int64(), 2);
    EXPECT_EQ(value.at("productos_repetidos").as_int64(), 2);

    // Text outside the two allowed sorts is refused with 422 before reaching the query.
    EXPECT_EQ(status_of([&] { list({.sort_by = "precio; DROP TABLE productos"}); }), 422);
    // A well-formed id that matches no warehouse of this organization gives 404.
    EXPECT_EQ(status_of([&] { list({.warehouse_id = "6b0000000000000000000000"}); }), 404);
    EXPECT_EQ(list({.warehouse_id = main_warehouse}).data.at("name_warehouse"), "Almacén Principal");
    EXPECT_EQ(list({.per_page = "5000"}).meta.at("per_page").as_int64(), 2500);
}

// The list's search index and its kept totals must follow every write, or the screen lies.
TEST_P(ProductosServiceTest, SearchAndTotalsFollowEveryChange) {
    if (!db) GTEST_SKIP();
    const auto harina = create(R"({"nombre": "Harina de maíz", "precio_usd": 1, "precio_bs": 36.5, "stock": 10, "costo_usd": 0.8})");
    create(R"({"nombre": "Pasta \"larga\"", "precio_usd": 2, "precio_bs": 73, "stock": 1, "costo_usd": 1})");
    const auto totals = [&] { return list({}).data.at("valor_inventario").as_object(); };
    // The value is stock times precio_usd: 10 × 1 + 1 × 2 = 12.
    EXPECT_EQ(totals().at("usd").as_double(), 12);  // kept from here on

    ProductosService service(*ctx);
    service.update(owner, harina, obj(R"({"nombre": "Harina de trigo", "stock": 4})"));
    EXPECT_EQ(names(list({.search = "trigo"})), std::vector<std::string>{"Harina de trigo"});
    EXPECT_EQ(list({.search = "maiz"}).meta.at("total").as_int64(), 0);
    // Harina now holds 4: 4 × 1 + 1 × 2 = 6.
    EXPECT_EQ(totals().at("usd").as_double(), 6);

    db->write([&](db::Tx& tx) {
        // -4000 thousandths sells all 4 units, leaving Harina at 0, so only the pasta's 2 remains.
        apply_stock_change(tx, {owner.org_id, {harina, {}, {}}, -4000, "venta", {}, owner.user_id, false}, common::now_utc());
    });
    EXPECT_EQ(totals().at("usd").as_double(), 2);
    EXPECT_EQ(totals().at("productos_con_stock").as_int64(), 1);

    // Short texts and quotes search as typed.
    EXPECT_EQ(names(list({.search = "de"})), std::vector<std::string>{"Harina de trigo"});
    EXPECT_EQ(names(list({.search = "\"larga\""})), std::vector<std::string>{"Pasta \"larga\""});

    service.remove(owner, harina);
    // The removed product leaves the search results, the total and the warehouse's product count.
    EXPECT_EQ(list({.search = "trigo"}).meta.at("total").as_int64(), 0);
    EXPECT_EQ(list({}).meta.at("total").as_int64(), 1);
    EXPECT_EQ(list({}).data.at("warehouses").at(0).at("product_count").as_int64(), 1);
}

// Saving the editor must not undo a sale, purchase or transfer made while the form was open.
TEST_P(ProductosServiceTest, AnEditNeverUndoesAStockChangeMadeMeanwhile) {
    if (!db) GTEST_SKIP();
    const auto id = create(R"({"nombre": "Franela", "precio_usd": 8, "precio_bs": 292, "stock": 10,
        "variantes": [{"id": "s", "nombre": "S", "stock": 4}],
        "presentaciones": [{"id": "caja", "nombre": "Caja", "factor": 6, "precio_usd": 45, "precio_bs": 1642.5, "stock_propio": 2}]})");
    // Each call sells one unit (-1000 thousandths) of the given target in its own write.
    const auto sell = [&](StockTarget target) {
        db->write([&](db::Tx& tx) {
            apply_stock_change(tx, {owner.org_id, target, -1000, "venta", {}, owner.user_id, false}, common::now_utc());
        });
    };
    sell({id, {}, {}});
    sell({id, "s", {}});
    // Now the product holds 9, variant s 3 and the caja pack 1. Each case below sends the pre-sale
    // count as loaded, so each save is refused.
    sell({id, {}, "caja"});
    ProductosService service(*ctx);

    struct Case {
        const char* body;
        const char* names;  // what the refusal names
    };
    for (const auto& c : std::initializer_list<Case>{
             {R"({"stock": 12, "stock_cargado": 10})", "El stock cambió"},
             {R"({"variantes": [{"id": "s", "nombre": "S", "stock": 6, "stock_cargado": 4}]})", "variante \"S\""},
             {R"({"presentaciones": [{"id": "caja", "nombre": "Caja", "factor": 6, "precio_usd": 45, "precio_bs": 1642.5,
                  "stock_propio": 5, "stock_propio_cargado": 2}]})", "presentación \"Caja\""}}) {
        try {
            service.update(owner, id, obj(c.body));
            ADD_FAILURE() << "accepted " << c.body;
        } catch (const http::ApiError& e) {
            EXPECT_EQ(e.errc, http::Errc::conflict) << c.body;
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
    // The refused saves changed nothing: the counts are still the ones left by the sales.
    auto p = service.get(owner, id);
    EXPECT_EQ(p.at("stock").as_int64(), 9);
    EXPECT_EQ(p.at("variantes").at(0).at("stock").as_int64(), 3);
    const auto& packs = p.at("presentaciones").as_array();  // the unit comes first
    EXPECT_EQ(packs.back().at("id"), "caja");
    EXPECT_EQ(packs.back().at("stock_propio").as_int64(), 1);

    // Loaded values that still stand, and saves that leave the counts alone, go through.
    service.update(owner, id, obj(R"({"stock": 12, "stock_cargado": 9, "variantes": [{"id": "s", "nombre": "S", "stock": 6, "stock_cargado": 3}]})"));
    // The save above passed because its loaded counts, 9 and 3, match the stored ones; this one
    // sends no counts and is not checked.
    service.update(owner, id, obj(R"({"nombre": "Franela roja"})"));
    p = service.get(owner, id);
    EXPECT_EQ(p.at("stock").as_int64(), 12);
    EXPECT_EQ(p.at("variantes").at(0).at("stock").as_int64(), 6);
    EXPECT_FALSE(p.at("variantes").at(0).as_object().contains("stock_cargado"));
    // A loaded count that is not a number is a 422 from loaded_count, not a conflict.
    EXPECT_EQ(status_of([&] { service.update(owner, id, obj(R"({"stock": 1, "stock_cargado": "diez"})")); }), 422);

    // The editor sends its lists whole but only the counts a person changed: a renamed variant and
    // a repriced pack keep the counts a sale has just changed; null gives up the pack's own count.
    sell({id, "s", {}});
    // The sales leave variant s at 5 and the pack at 0. The update below sends neither count, so
    // both stand.
    sell({id, {}, "caja"});
    service.update(owner, id, obj(R"({"variantes": [{"id": "s", "nombre": "S-M"}],
        "presentaciones": [{"id": "caja", "nombre": "Caja", "factor": 6, "precio_usd": 46, "precio_bs": 1679}]})"));
    p = service.get(owner, id);
    EXPECT_EQ(p.at("variantes").at(0).at("nombre"), "S-M");
    EXPECT_EQ(p.at("variantes").at(0).at("stock").as_int64(), 5);
    EXPECT_EQ(p.at("presentaciones").as_array().back().at("stock_propio").as_int64(), 0);
    // Sending null moves the pack from 0 to none through the ledger, and its answer then omits
    // stock_propio.
    service.update(owner, id, obj(R"({"presentaciones": [{"id": "caja", "nombre": "Caja", "factor": 6, "precio_usd": 46,
        "precio_bs": 1679, "stock_propio": null}]})"));
    p = service.get(owner, id);
    EXPECT_FALSE(p.at("presentaciones").as_array().back().as_object().contains("stock_propio"));
}

TEST_P(ProductosServiceTest, CustomColumnValuesLiveAndDieWithTheirColumn) {
    if (!db) GTEST_SKIP();
    ProductosService service(*ctx);
    // Values are kept only for configured custom columns, so ajeno is dropped when the product is
    // created.
    service.save_column_config(owner, obj(R"({"custom_columns": [{"name": "talla", "type": "string"}, {"name": "ean", "type": "barcode"}]})"));
    const auto id = create(R"({"nombre": "Franela", "precio_usd": 8, "precio_bs": 292, "talla": "M", "ean": "75912345", "ajeno": "x"})");
    auto p = service.get(owner, id);
    EXPECT_EQ(p.at("talla"), "M");
    EXPECT_FALSE(p.contains("ajeno"));
    // The barcode column's validation refuses this ean value with 422.
    EXPECT_EQ(status_of([&] { service.update(owner, id, obj(R"({"ean": "7591234567123"})")); }), 422);

    service.save_column_config(owner, obj(R"({"custom_columns": [{"name": "ean", "type": "barcode"}]})"));
    // Removing talla purged its values; adding it back does not bring them back, while ean was
    // kept throughout.
    service.save_column_config(owner, obj(R"({"custom_columns": [{"name": "ean", "type": "barcode"}, {"name": "talla", "type": "string"}]})"));
    p = service.get(owner, id);
    EXPECT_FALSE(p.contains("talla"));  // removing the column dropped its values
    EXPECT_EQ(p.at("ean"), "75912345");
}

TEST_P(ProductosServiceTest, TheLedgerNeverSellsTheSameUnitTwice) {
    if (!db) GTEST_SKIP();
    // Two threads try 25 sales each, 50 in all, against 30 units. Exactly 30 succeed and 20 are
    // refused, and the movements are the initial count plus the 30 sales, 31.
    const auto id = create(R"({"nombre": "Pan canilla", "precio_usd": 0.5, "precio_bs": 18.25, "stock": 30})");
    std::atomic<int> sold{0}, refused{0};
    auto seller = [&] {
        for (int i = 0; i < 25; ++i) {
            try {
                db->write([&](db::Tx& tx) {
                    apply_stock_change(tx, {owner.org_id, {id, {}, {}}, -1000, "venta", {}, owner.user_id, false},
                                       common::now_utc());
                });
                ++sold;
            } catch (const http::ApiError&) {
                ++refused;
            }
        }
    };
    std::thread a(seller), b(seller);
    a.join();
    b.join();
    EXPECT_EQ(sold.load(), 30);
    EXPECT_EQ(refused.load(), 20);
    EXPECT_EQ(ProductosService(*ctx).get(owner, id).at("stock").as_int64(), 0);
    EXPECT_EQ(movements(id), 31);

    // A replayed offline sale is recorded below zero.
    db->write([&](db::Tx& tx) {
        // The last flag set to true lets this replayed sale take the count from 0 to -2.
        apply_stock_change(tx, {owner.org_id, {id, {}, {}}, -2000, "venta", {}, owner.user_id, true}, common::now_utc());
    });
    EXPECT_EQ(ProductosService(*ctx).get(owner, id).at("stock").as_int64(), -2);
    // An unrelated edit keeps that count as it stands.
    ProductosService(*ctx).update(owner, id, obj(R"({"precio_usd": 0.6})"));
    // The price-only update sends no stock, so apply_counts sees an unchanged count and -2 stands.
    EXPECT_EQ(ProductosService(*ctx).get(owner, id).at("stock").as_int64(), -2);
}

// Instantiates every test of this fixture on each supported database.
NEGOVA_ON_BOTH_DATABASES(ProductosServiceTest);

}  // namespace
}  // namespace negova::modules::productos
