/*
 * Tests the sale engine end to end against a live database. It records sales through the fixture's
 * `sell` helper, `VentasService` and the route dispatcher, then checks the stored record, stock
 * counts and stock moves, customer rows and debt, sale numbers, cash sessions and picture
 * addresses. `VentasEngineTest` builds six products with different stock rules, and each test
 * starts from those. Bodies come from `sale`, `line` and `of_25`, and records are compared with
 * `has_members`, which checks only the members the test names. `VentasSaleRoutesTest` runs the
 * same service through the dispatcher to check statuses and the answer envelope. Both fixtures run
 * once per database through the macro at the end.
 */
#include "modules/ventas/sale_engine.hpp"

#include "common/time.hpp"
#include "http/testing/status_of.hpp"
#include "modules/cajas/cash_history.hpp"
#include "modules/cajas/cash_testing.hpp"
#include "modules/clientes/clientes_service.hpp"
#include "modules/organization/invitations_service.hpp"
#include "modules/organization/organization_service.hpp"
#include "modules/ventas/sale_images.hpp"
#include "modules/ventas/ventas_testing.hpp"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>
#include <numeric>
#include <thread>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using http::testing::status_of;
using testing::kBase;
using testing::line;
using testing::obj;
using testing::sale;

// Upload body for the picture tests; the refusal and the size-limit tests send other bodies to the
// same upload.
const std::string kJpeg = "\xFF\xD8\xFF\xE0jfif";

// `expected`'s members (recursively) are in `actual`; numbers compare by value.
::testing::AssertionResult has_members(const json::value& actual, const json::value& expected, const std::string& at = "") {
    // Numbers are compared with a 1e-9 tolerance rather than by `==`, so an expected 25 matches a
    // stored 25.0. A numeric mismatch skips every other branch and reaches the failure at the end.
    // Objects pass when each expected key is present and matches, and extra keys in `actual` are
    // ignored. Arrays must have the same length and match element by element. Any other pair, such
    // as null against null, falls back to plain equality. `at` builds a path such as
    // `.items[2].iva`, so a failure names the exact member.
    if (expected.is_number() && actual.is_number()) {
        if (std::fabs(actual.to_number<double>() - expected.to_number<double>()) < 1e-9) return ::testing::AssertionSuccess();
    } else if (expected.is_object() && actual.is_object()) {
        for (const auto& [key, value] : expected.get_object()) {
            const auto* found = actual.get_object().if_contains(key);
            if (!found) return ::testing::AssertionFailure() << at << "." << key << " is missing";
            if (auto r = has_members(*found, value, at + "." + std::string(key)); !r) return r;
        }
        return ::testing::AssertionSuccess();
    } else if (expected.is_array() && actual.is_array() && expected.get_array().size() == actual.get_array().size()) {
        for (std::size_t i = 0; i < expected.get_array().size(); ++i) {
            if (auto r = has_members(actual.get_array()[i], expected.get_array()[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        }
        return ::testing::AssertionSuccess();
    } else if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << at << " is " << json::serialize(actual) << ", expected " << json::serialize(expected);
}

// Adds to `SaleTest` the products every case sells and small helpers for settings, customer debt,
// team members and an empty warehouse.
class VentasEngineTest : public testing::SaleTest {
protected:
    // The base `SetUp` must run first because it provides `db`, `ctx` and `owner`, which `product`
    // relies on.
    void SetUp() override {
        SaleTest::SetUp();
        // With no database for this parameter, no products are created and the test body is left
        // to the base fixture.
        if (!db) return;
        // Each product exercises one stock rule. `harina` has a base count of 30 and a 20-unit
        // pack that draws on that count. `refresco` is taxed at 16% and has a 6-unit pack with its
        // own count of 3. `franela` counts stock per variant only. `queso` is sold by weight from
        // 8.5. `delivery` is in service mode. `hielo` keeps no count at all.
        harina = product(R"({"nombre": "Harina", "precio_usd": 1.2, "precio_bs": 48, "stock": 30,
            "presentaciones": [{"id": "bulto", "nombre": "Bulto x20", "factor": 20, "precio_usd": 22, "precio_bs": 880}]})");
        refresco = product(R"({"nombre": "Refresco", "precio_usd": 2, "precio_bs": 80, "stock": 10, "tipo_fiscal": "gravado",
            "alicuota_iva": 16, "presentaciones": [{"id": "caja", "nombre": "Caja x6", "factor": 6, "precio_usd": 11,
            "precio_bs": 440, "stock_propio": 3}]})");
        franela = product(R"({"nombre": "Franela", "precio_usd": 8, "precio_bs": 320, "tipo_fiscal": "gravado",
            "variantes": [{"id": "s", "nombre": "S", "stock": 4}, {"id": "m", "nombre": "M", "stock": 1}]})");
        queso = product(R"({"nombre": "Queso", "precio_usd": 6.5, "precio_bs": 260, "stock": 8.5, "sold_by_weight": true})");
        delivery = product(R"({"nombre": "Delivery", "precio_usd": 25, "precio_bs": 1000, "availability_mode": "service"})");
        hielo = product(R"({"nombre": "Hielo", "precio_usd": 1, "precio_bs": 40})");
    }

    // Returns the saved settings. Tests call it before selling so the next sale sees the new
    // settings.
    json::object config(std::string_view body) { return VentasService(*ctx).update_config(owner, obj(body)); }

    // A paid sale of one stock-free line of $25 (Bs. 1000 at 40); `extra` sets the payment.
    json::object of_25(json::object extra) { return sale({line(delivery, 1, 25)}, 25, std::move(extra)); }

    // Sums the debt of every customer in the organization, so within one test the value adds up
    // over the sales made so far. `COALESCE` turns "no customers" into 0 instead of NULL.
    std::int64_t customer_debt() {
        return count("SELECT COALESCE(SUM(deuda_usd_cents), 0) FROM clientes WHERE org_id = $1");
    }

    // A member of the business with `role`, placed in `warehouse` ("" for none).
    http::Actor member(const std::string& email, const std::string& role, const std::string& warehouse) {
        // The account is invited, accepts while still outside the organization, and is then placed
        // in `warehouse`. The order matters: `accept` needs the pending invitation that `invite`
        // creates.
        const auto user = auth::testing::verified_account(*ctx, mailer, email);
        organization::OrganizationService team(*ctx);
        team.invite(owner, email, role, "10.0.0.1");
        organization::InvitationsService invitations(*ctx);
        // The accepting actor has an empty organization and role, because the invitation is what
        // joins the user to the business.
        const http::Actor invited{user, "", "", {}, "s-" + user, http::Credential::cookie};
        invitations.accept(invited, invitations.pending(invited).at(0).at("_id").as_string());
        // An empty warehouse id leaves the member unplaced, which the warehouse tests expect to be
        // refused.
        team.assign(owner, user, {warehouse, "", ""});
        // The returned actor carries the organization and the permissions derived from `role`, as
        // a signed-in cookie session would.
        return {user, owner.org_id, role, auth::permissions_for(role, {}), "s-" + user, http::Credential::cookie};
    }

    // Another warehouse of the business, holding none of the products.
    std::string second_warehouse() {
        // Inserted directly with an empty document and no stock rows, so every product counts as
        // foreign to this warehouse.
        return db->write_value([&](db::Tx& tx) {
            const auto id = common::new_id();
            tx.execute("INSERT INTO almacenes (_id, org_id, nombre, doc, created_at, updated_at)"
                       " VALUES ($1, $2, 'Depósito', '{}', $3, $3)",
                       {id, owner.org_id, common::now_utc()});
            return id;
        });
    }

    // Product ids filled by `SetUp`.
    std::string harina, refresco, franela, queso, delivery, hielo;
};

// A customer with document, name and phone, the three members that credit and installment sales
// require.
const json::object kCustomer{{"cedula", "V-12345678"}, {"nombre", "María Pérez"}, {"telefono", "04141234567"}};

// Every case sells the same $25 line at rate 40, so only the payment members differ. Cases run in
// order and share the organization, which is why the sale number and the debt build up from case
// to case.
TEST_P(VentasEngineTest, EveryPaymentKindIsStoredAsTheSaleRecordDescribes) {
    struct Case {
        const char* what;
        json::object body;  // payment members of a $25 sale
        const char* expected;
        std::int64_t debt_cents;  // the customer's debt afterwards
    };
    const Case cases[] = {
        {"single electronic", {{"metodo_pago", "pago_movil"}, {"referencia_pago", "8484"}},
         R"({"estado": "activa", "metodo_pago": "pago_movil", "referencia_pago": "8484", "vuelto_usd": 0, "pagos": [],
             "pagos_mixto": [], "pago_pendiente": null, "plan_pago": null})", 0},
        {"cash in dollars with change", {{"metodo_pago", "efectivo"}, {"monto_recibido_usd", 30}},
         R"({"metodo_pago": "efectivo", "monto_recibido_usd": 30, "vuelto_usd": 5})", 0},
        {"cash in bolívares with change", {{"metodo_pago", "efectivo_bs"}, {"monto_recibido_usd", 27.5}, {"monto_recibido_bs", 1100}},
         R"({"metodo_pago": "efectivo_bs", "monto_recibido_bs": 1100, "vuelto_usd": 2.5})", 0},
        {"cashea", {{"metodo_pago", "cashea"}, {"referencia_cashea", "#1234567"}},
         R"({"metodo_pago": "cashea", "referencia_cashea": "#1234567", "vuelto_usd": 0})", 0},
        {"mixed with change", {{"metodo_pago", "mixto"}, {"pagos", json::array{
             json::object{{"metodo", "efectivo"}, {"monto_usd", 20}},
             json::object{{"metodo", "pago_movil"}, {"monto_usd", 6.25}, {"referencia", "123456"}}}}},
         R"({"metodo_pago": "mixto", "vuelto_usd": 1.25,
             "pagos": [{"metodo": "efectivo", "monto_usd": 20}, {"metodo": "pago_movil", "monto_usd": 6.25, "referencia": "123456"}],
             "pagos_mixto": [{"metodo": "efectivo", "monto_usd": 20}, {"metodo": "pago_movil", "monto_usd": 6.25}]})", 0},
        {"credit", {{"estado_venta", "pendiente"}, {"metodo_pago", ""}, {"sin_cliente", false}, {"cliente", kCustomer}},
         R"({"estado": "pendiente", "metodo_pago": "", "pago_pendiente": {"monto_pendiente": {"usd": 25, "bs": 1000}, "abonos": []},
             "cliente": {"cedula": "V-12345678", "nombre": "María Pérez", "telefono": "04141234567"}, "sin_cliente": false})", 2500},
        {"installments", {{"estado_venta", "en_cuotas"}, {"metodo_pago", "en_cuotas"}, {"sin_cliente", false}, {"cliente", kCustomer},
                          {"plan_pago", obj(R"({"pago_inicial_usd": 5, "pago_inicial_metodo": "pago_movil",
                              "cuotas": [{"numero": 1, "monto_usd": 10, "fecha_acordada": "2030-01-15"}, {"numero": 7, "monto_usd": 10}]})")}},
         R"({"estado": "en_cuotas", "metodo_pago": "en_cuotas", "pago_pendiente": null,
             "plan_pago": {"estado": "pendiente", "pago_inicial": {"monto_usd": 5, "metodo_pago": "pago_movil"},
                           "cuotas": [{"numero": 1, "monto_usd": 10, "fecha_acordada": "2030-01-15", "estado": "pendiente"},
                                      {"numero": 2, "monto_usd": 10, "fecha_acordada": null, "estado": "pendiente"}],
                           "monto_pagado_usd": 5, "monto_pendiente_usd": 20, "monto_total_usd": 25}})", 4500},
    };
    // Sale numbers start at 1 per organization and rise by one per accepted sale.
    std::int64_t numero = 0;
    for (const auto& c : cases) {
        // Cash in dollars: received 30 minus total 25 gives change 5. Cash in bolívares: 1100 at
        // rate 40 is $27.50, so change is 2.5. Mixed: 20 + 6.25 = 26.25, so change is 1.25, and
        // `pagos_mixto` keeps only method and amount, without the reference.
        const auto record = sell(of_25(c.body));
        EXPECT_TRUE(has_members(record, json::parse(c.expected))) << c.what;
        EXPECT_TRUE(has_members(record, obj(R"({"total": {"usd": 25, "bs": 1000}, "tasa_cambio": {"valor": 40, "tasa": "oficial"}})")))
            << c.what;
        // `++numero` advances on every case, so each sale must take the next number with no gaps.
        EXPECT_EQ(record.at("numero_venta").as_int64(), ++numero) << c.what;
        // Credit adds the full $25 as 2500 cents. Installments add the $20 still owed after the $5
        // down payment, so the running sum becomes 2500 + 2000 = 4500. The installment case also
        // shows the engine renumbering cuota 7 to 2 and filling a missing date with null.
        EXPECT_EQ(customer_debt(), c.debt_cents) << c.what;
        // What the receipt is printed from is what was answered.
        const auto stored = VentasService(*ctx).get(owner, record.at("_id").as_string());
        // Checking membership in both directions makes the stored record and the answered one
        // equal, apart from number tolerance.
        EXPECT_TRUE(has_members(stored, record) && has_members(record, stored)) << c.what;
    }
}

// Only the first field has `recordar_cliente`, so only its value is copied onto the customer. The
// second field stays on the sale alone.
TEST_P(VentasEngineTest, ASaleRecordsItsCustomerAndTheValuesTheSettingsRemember) {
    config(R"({"custom_sale_fields": [
        {"id": "cumple_1734420000000", "nombre": "Cumpleaños", "tipo": "fecha", "recordar_cliente": true},
        {"id": "orden_1734420000001", "nombre": "Orden"}]})");
    const auto customer = json::object{{"cedula", "J-12345678-9"}, {"nombre", "Inversiones Sol"}, {"telefono", "04121234567"},
                                       {"email", "compras@sol.example"}};
    const auto first = sell(of_25({{"sin_cliente", false}, {"cliente", customer},
                                   {"custom_field_values", obj(R"({"cumple_1734420000000": "1990-05-20", "orden_1734420000001": "A-7"})")}}));
    const auto second = sell(of_25({{"sin_cliente", false}, {"cliente", obj(R"({"cedula": "J-12345678-9"})")}}));
    // A quick sale names nobody, whatever the form still held.
    const auto quick = sell(of_25({{"sin_cliente", true}, {"cliente", customer}}));

    // The lookup takes the letter and the digits with the dashes removed. The stored customer
    // keeps the full document, splits the phone into a four-digit prefix and the rest, and counts
    // 2 purchases: the first two sales, not the quick one.
    const auto found = clientes::ClientesService(*ctx).find_by_document(owner, "J", "123456789").value();
    EXPECT_TRUE(has_members(found, obj(R"({"nombre": "Inversiones Sol", "cedula_full": "J-12345678-9", "telefono_prefijo": "0412",
        "telefono": "1234567", "email": "compras@sol.example", "cantidad_compras": 2,
        "custom_field_values": {"cumple_1734420000000": "1990-05-20"}})")));
    // A field without `recordar_cliente` never reaches the customer, even though the sale itself
    // kept it (see `first` below).
    EXPECT_FALSE(found.at("custom_field_values").as_object().contains("orden_1734420000001"));
    EXPECT_EQ(first.at("cliente_id"), found.at("_id"));
    EXPECT_EQ(second.at("cliente_id"), found.at("_id"));
    EXPECT_EQ(first.at("custom_field_values").at("orden_1734420000001"), "A-7");
    EXPECT_TRUE(quick.at("cliente").is_null());
    EXPECT_TRUE(quick.at("cliente_id").is_null());
}

// Cases run in order against shared counts, so each `left` is what remains after all earlier
// cases. `variante`/`pack` choose which count `stock` reads.
TEST_P(VentasEngineTest, StockLeavesFromTheCountEachLineNames) {
    struct Case {
        const char* what;
        json::object item;
        std::string producto, variante, pack;  // whose count is checked
        json::value left;
    };
    const Case cases[] = {
        {"base unit", line(harina, 2, 1.2, {{"presentacion_id", "unidad"}}), harina, "", "", 28},
        {"pack drawing on the base count", line(harina, 1, 22, {{"presentacion_id", "bulto"}}), harina, "", "", 8},
        {"pack with its own count", line(refresco, 2, 11, {{"presentacion_id", "caja"}}), refresco, "", "caja", 1},
        {"the base count beside it stays", line(refresco, 1, 2, {{"presentacion_id", "unidad"}}), refresco, "", "", 9},
        {"variant", line(franela, 3, 8, {{"variante_id", "s"}}), franela, "s", "", 1},
        {"the other variant stays", line(franela, 0, 8, {{"variante_id", "s"}}), franela, "m", "", 1},
        {"by weight", line(queso, 1.25, 6.5), queso, "", "", 7.25},
        {"stock-free mode", line(delivery, 5, 25), delivery, "", "", nullptr},
        {"a product that keeps no count", line(hielo, 3, 1), hielo, "", "", nullptr},
    };
    // Expected remainders: harina 30-2=28, then the 20-unit bulto takes 28-20=8. The refresco caja
    // takes its own 3-2=1, and the base count goes 10-1=9. Franela S goes 4-3=1. Queso goes
    // 8.5-1.25=7.25. Delivery and hielo report null because they keep no count.
    for (const auto& c : cases) {
        // A zero quantity sells nothing; that case only reads the other variant's count.
        if (c.item.at("cantidad").to_number<double>() > 0) {
            const double total = c.item.at("cantidad").to_number<double>() * c.item.at("precio_usd").to_number<double>();
            // The total is rounded to cents because the engine compares it with the line sum; for
            // example 1.25 × 6.5 = 8.125 is sent as 8.13.
            sell(sale({c.item}, std::round(total * 100) / 100));
        }
        EXPECT_TRUE(has_members(stock(c.producto, c.variante, c.pack), c.left)) << c.what;
    }
    // Six sales touched a count: two of harina, two of refresco, one of franela and one of queso.
    // Service and uncounted products write no move.
    EXPECT_EQ(stock_moves(), 6);

    // A business without inventory sells what it has not counted.
    config(R"({"business_mode": "no_inventory"})");
    // In `no_inventory` mode, selling 100 harina against a count of 8 is accepted. The count and
    // the move total stay where they were.
    sell(sale({line(harina, 100, 1.2)}, 120));
    EXPECT_EQ(stock(harina).as_int64(), 8);
    EXPECT_EQ(stock_moves(), 6);
}

// Line prices already include tax. The taxable base is price ÷ (1 + rate), and the tax is the
// rest.
TEST_P(VentasEngineTest, LinesAreRecordedWithTheirNamesUnitsAndFiscalSplit) {
    config(R"({"iva_default_pct": 8})");
    // Refresco caja: 11.6 at its own 16% gives base 10 and tax 1.6. Franela: 2 × 5.4 = 10.8; it
    // has no rate of its own, so it takes the 8% default, giving 10 + 0.8. Harina bulto: 5,
    // exempt. Total 27.4.
    const auto record = sell(sale({line(refresco, 1, 11.6, {{"presentacion_id", "caja"}}), line(franela, 2, 5.4, {{"variante_id", "s"}}),
                                   line(harina, 1, 5, {{"presentacion_id", "bulto"}})},
                                  27.4, {{"warehouse_id", main_warehouse}}));
    // The members of one line are split across entries only to show what each case adds. The bulto
    // line's `cantidad_base_total` is 1 × factor 20.
    EXPECT_TRUE(has_members(record.at("items"), json::parse(R"([
        {"producto_id": ")" + refresco + R"(", "nombre_snapshot": "Refresco", "cantidad": 1, "cantidad_base_total": 6,
         "presentacion_id": "caja", "presentacion_nombre": "Caja x6", "factor_presentacion": 6, "variante_id": null,
         "precio_unitario": 11.6, "subtotal": 11.6, "tipo_fiscal": "gravado", "alicuota_iva": 16, "base_imponible": 10, "iva": 1.6},
        {"variante_id": "s", "variante_nombre": "S", "presentacion_id": null, "factor_presentacion": 1, "subtotal": 10.8,
         "tipo_fiscal": "gravado", "alicuota_iva": 8, "base_imponible": 10, "iva": 0.8},
        {"unidad": "Unidad", "cantidad_base_total": 20, "tipo_fiscal": "exento", "alicuota_iva": 0, "iva": 0}])")));
    // Bolívar amounts are the dollar amounts × 40: 27.4 → 1096, 20 → 800, 2.4 → 96.
    EXPECT_TRUE(has_members(record.at("fiscal"), obj(R"({"subtotal": {"usd": 27.4, "bs": 1096}, "base_imponible": {"usd": 20, "bs": 800},
        "iva": {"usd": 2.4, "bs": 96}, "exento": {"usd": 5}, "descuento": {"usd": 0}, "iva_default_pct": 8})")));
    EXPECT_TRUE(has_members(record, obj(R"({"warehouse_info": {"nombre": "Almacén Principal"}, "sin_cliente": true, "cliente": null,
        "usuario_creador": {"full_name": "Ana", "email": "ana@negova.example"}, "offline": false, "requiere_revision": false})")));
    EXPECT_FALSE(record.contains("total_bs_ajustado"));

    // With bolívar adjustment on, the lines' own amounts make the bolívar total.
    config(R"({"allow_bs_rounding": true})");
    // The first line's own Bs 45 replaces 1 × 40. The second gives 1.01 × 40 = 40.4. Together that
    // is 85.4 instead of the 80.4 the rate alone would give.
    const auto adjusted = sell(sale({line(hielo, 1, 1, {{"bs_ajustado", 45}}), line(hielo, 1, 1.01)}, 2.01));
    EXPECT_TRUE(has_members(adjusted, obj(R"({"total": {"usd": 2.01, "bs": 85.4}, "total_bs_ajustado": 85.4,
        "items": [{"bs_ajustado": 45}, {"subtotal": 1.01}]})")));
}

// Each body is refused with the expected status and a message containing `says`. Afterwards no
// sale, stock move or customer may exist, and no sale number may have been used up.
TEST_P(VentasEngineTest, RefusalsChangeNothing) {
    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otra@negova.example");
    const auto foreign_product = std::string(productos::ProductosService(*ctx)
                                                 .create(other, obj(R"({"nombre": "Ajeno", "precio_usd": 1, "precio_bs": 40})"))
                                                 .at("_id").as_string());
    // The other business's main warehouse, read through the repository since no service call is
    // needed.
    const auto foreign_warehouse = db->read_value([&](db::Tx& tx) { return *productos::repo::main_warehouse(tx, other.org_id); });
    const auto deposito = second_warehouse();
    const auto foreign_image = SaleImages(*ctx).upload(other, kJpeg, kBase);
    // Two lines totalling 1 + 1.2 = 2.2. A total of 2.3 is refused, while 2.21 passes the total
    // check as cent rounding and then fails later on the unknown method.
    const auto two = json::array{line(hielo, 1, 1), line(harina, 1, 1.2)};
    const auto customer_without_phone = json::object{{"cedula", "V-12345678"}, {"nombre", "María"}};

    struct Case {
        const char* what;
        json::object body;
        int status;
        const char* says;  // part of the message
    };
    const Case cases[] = {
        {"no lines", sale({}, 0), 422, "Debes seleccionar al menos un producto"},
        {"total that does not match", sale(two, 2.3), 422, "no coincide con la suma de sus productos ($2,20)"},
        {"a cent off is the cart's rounding", sale(two, 2.21, {{"metodo_pago", "bitcoin"}}), 422, "Método de pago desconocido"},
        {"unknown product", sale({line(common::new_id(), 1, 1)}, 1), 422, "ya no existe"},
        {"another organization's product", sale({line(foreign_product, 1, 1)}, 1), 422, "ya no existe"},
        {"another organization's warehouse", sale(two, 2.2, {{"warehouse_id", foreign_warehouse}}), 422, "almacén"},
        {"a product of another warehouse", sale(two, 2.2, {{"warehouse_id", deposito}}), 422, "no pertenece al almacén"},
        {"half a unit", sale({line(harina, 0.5, 1.2)}, 0.6), 422, "unidades enteras"},
        {"unknown variant", sale({line(franela, 1, 8, {{"variante_id", "xl"}})}, 8), 422, "variante"},
        {"short of stock", sale({line(hielo, 1, 1), line(franela, 2, 8, {{"variante_id", "m"}})}, 17), 400,
         "Stock insuficiente de Franela (M): disponible 1"},
        {"no method", of_25({{"metodo_pago", ""}}), 422, "Selecciona un método de pago"},
        {"bolívars without a rate", of_25({{"metodo_pago", "pago_movil"}, {"tasa_valor", 0}}), 422, "Sin tasa de cambio"},
        {"cash short by more than a cent", of_25({{"monto_recibido_usd", 24.98}}), 422,
         "El monto recibido ($24,98) no cubre el total de la venta ($25,00)"},
        {"mixed with one method", of_25({{"metodo_pago", "mixto"}, {"pagos", json::array{obj(R"({"metodo": "efectivo", "monto_usd": 25})")}}}),
         422, "Completa todos los métodos"},
        {"mixed repeating a method", of_25({{"metodo_pago", "mixto"}, {"pagos", json::array{
             obj(R"({"metodo": "zelle", "monto_usd": 5})"), obj(R"({"metodo": "zelle", "monto_usd": 20})")}}}), 422, "repetir"},
        {"credit in a quick sale", of_25({{"estado_venta", "pendiente"}, {"sin_cliente", true}, {"cliente", kCustomer}}), 422,
         "Las ventas fiadas requieren cédula, nombre y teléfono del cliente"},
        {"credit without a phone", of_25({{"estado_venta", "pendiente"}, {"sin_cliente", false}, {"cliente", customer_without_phone}}),
         422, "Las ventas fiadas requieren"},
        {"installments without a customer", of_25({{"estado_venta", "en_cuotas"}}), 422, "Las ventas en cuotas requieren"},
        {"installments short of the total", of_25({{"estado_venta", "en_cuotas"}, {"sin_cliente", false}, {"cliente", kCustomer},
             {"plan_pago", obj(R"({"pago_inicial_usd": 0, "cuotas": [{"monto_usd": 12.5}, {"monto_usd": 12.48}]})")}}), 422,
         "debe igualar el total"},
        {"a picture uploaded by another business", of_25({{"sale_images", json::array{json::value(foreign_image)}}}), 422, "imágenes"},
        {"three pictures", of_25({{"sale_images", json::array{"a", "b", "c"}}}), 422, "Máximo 2 imágenes por venta"},
        {"a document of another letter", of_25({{"sin_cliente", false}, {"cliente", obj(R"({"cedula": "X-123456"})")}}), 422,
         "V, E, P, J o G"},
        {"a replay from the future's future", of_25({{"offline_timestamp", 1e15}}), 422, "hora de la venta"},
    };
    // Two exception types are expected. `ApiError` carries a status through `error_info`, and
    // `ValidationError` always counts as 422.
    for (const auto& c : cases) {
        try {
            sell(c.body);
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const http::ApiError& e) {
            EXPECT_EQ(http::error_info(e.errc).status, c.status) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        } catch (const common::ValidationError& e) {
            EXPECT_EQ(422, c.status) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // The short-of-stock case would have sold hielo and franela M, so the hielo count staying null
    // and M staying at 1 show that nothing was partly applied.
    EXPECT_EQ(sales(), 0);
    EXPECT_EQ(stock_moves(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clientes WHERE org_id = $1"), 0);
    EXPECT_EQ(stock(hielo), nullptr);
    EXPECT_EQ(stock(franela, "m").as_int64(), 1);
    // Nothing refused took a number.
    EXPECT_EQ(sell(sale(two, 2.21)).at("numero_venta").as_int64(), 1);
}

// A resend with the first sale's `offline_id` is answered with a conflict whose data points at the
// stored sale. A timestamped resend under the same id gets the same answer.
TEST_P(VentasEngineTest, ASaleSentTwiceIsRecordedOnce) {
    const auto first = sell(sale({line(franela, 1, 8, {{"variante_id", "s"}})}, 8));
    // The lambda returns the conflict data, or the marker string "accepted" if the resend was
    // taken, so the comparison below fails clearly.
    const auto again = [&](json::object changes) {
        auto body = sale({line(franela, 1, 8, {{"variante_id", "s"}})}, 8, {{"offline_id", first.at("offline_id")}});
        for (const auto& [key, value] : changes) body[key] = value;
        try {
            sell(body);
        } catch (const http::ApiError& e) {
            EXPECT_EQ(e.errc, http::Errc::conflict);
            return e.data;
        }
        return json::value("accepted");
    };
    const auto expected = json::object{{"_id", first.at("_id")}, {"numero_venta", 1}};
    EXPECT_EQ(again({}), expected);  // the online retry
    EXPECT_EQ(again({{"offline_timestamp", 1'760'000'000'000}}), expected);  // its replay from the queue

    // A person's offline moment is a key of its own: the background replay may send a sale anew.
    const auto offline = sell(sale({line(hielo, 1, 1)}, 1, {{"offline_timestamp", 1'760'000'000'123}}));
    // Only the offline timestamp matches the earlier offline sale here, and that alone is enough
    // for a 409.
    auto replay = sale({line(hielo, 1, 1)}, 1, {{"offline_timestamp", 1'760'000'000'123}});
    EXPECT_EQ(status_of([&] { sell(replay); }), 409);
    EXPECT_EQ(sales(), 2);
    // Franela S went from 4 to 3 once, even after two resends.
    EXPECT_EQ(stock(franela, "s").as_int64(), 3);
    // The timestamp is milliseconds since the epoch, and `fecha` is that instant in UTC with its
    // 123 milliseconds kept.
    EXPECT_EQ(offline.at("fecha"), "2025-10-09T08:53:20.123Z");
}

// Two copies of one sale at the same moment: the unique index, not a prior read, decides.
TEST_P(VentasEngineTest, TwoSimultaneousReplaysGiveOneSaleAndOneConflict) {
    // Each round uses a new timestamp, so each round is a new sale that two threads try to record
    // at once.
    for (int round = 0; round < 4; ++round) {
        const auto body = sale({line(harina, 1, 1.2)}, 1.2, {{"offline_timestamp", 1'760'000'000'000 + round}});
        std::atomic<int> recorded{0}, conflicts{0};
        // The latch holds both threads until both have arrived, so their `sell` calls overlap
        // instead of running one after the other.
        std::latch start(2);
        const auto replay = [&] {
            start.arrive_and_wait();
            const auto status = status_of([&] { sell(body); });
            if (status == 200) {
                ++recorded;
            } else if (status == 409) {
                ++conflicts;
            } else {
                ADD_FAILURE() << "answered " << status;
            }
        };
        std::thread a(replay), b(replay);
        a.join();
        b.join();
        EXPECT_EQ(recorded.load(), 1) << round;
        EXPECT_EQ(conflicts.load(), 1) << round;
    }
    // One sale and one stock move per round. Harina goes 30-4=26, so the conflicting copies took
    // no stock.
    EXPECT_EQ(sales(), 4);
    EXPECT_EQ(stock_moves(), 4);
    EXPECT_EQ(stock(harina).as_int64(), 26);

    // The store itself refuses a second row under either offline key.
    const auto copy = [&](const char* offline_id, std::optional<std::int64_t> at) {
        // The row is written through the repository, so the unique index is tested without the
        // engine's own checks.
        repo::SaleRow row;
        row.id = common::new_id();
        row.numero_venta = 99;
        row.fecha = common::now_utc();
        row.estado = "activa";
        row.metodo_pago = "efectivo";
        row.user_id = owner.user_id;
        row.offline_id = offline_id;
        row.offline_timestamp = at;
        db->write([&](db::Tx& tx) { repo::insert_sale(tx, owner.org_id, row, common::now_utc()); });
    };
    // Stores a sale under both offline keys. The first copy then repeats only its `offline_id`,
    // and the second only its timestamp.
    sell(sale({line(hielo, 1, 1)}, 1, {{"offline_id", "copia"}, {"offline_timestamp", 1'700'000'000'000}}));
    // Each copy must fail with a unique violation. If a write succeeded, the stored extra row
    // would be reported by name.
    for (const auto& [offline_id, at] : std::initializer_list<std::pair<const char*, std::optional<std::int64_t>>>{
             {"copia", std::nullopt}, {"", 1'700'000'000'000}}) {
        try {
            copy(offline_id, at);
            ADD_FAILURE() << "a second row was stored for " << offline_id;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code, db::DbError::Code::unique_violation);
        }
    }
}

// Two threads each sell 8 times. After sorting, the 16 numbers must be exactly 1..16, with no
// duplicate and no gap.
TEST_P(VentasEngineTest, TwoTillsNeverShareANumber) {
    constexpr int kEach = 8;
    std::vector<std::int64_t> numbers[2];
    const auto till = [&](int which) {
        for (int i = 0; i < kEach; ++i) numbers[which].push_back(sell(sale({line(delivery, 1, 25)}, 25)).at("numero_venta").as_int64());
    };
    std::thread a(till, 0), b(till, 1);
    a.join();
    b.join();
    auto all = numbers[0];
    all.insert(all.end(), numbers[1].begin(), numbers[1].end());
    std::sort(all.begin(), all.end());
    std::vector<std::int64_t> expected(2 * kEach);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(all, expected);
}

// Online, selling 3 franela M against a count of 1 is refused. The same body with an offline
// timestamp is recorded and flagged for review instead.
TEST_P(VentasEngineTest, AReplayShortOfStockIsRecordedAndFlagged) {
    const auto body = sale({line(franela, 3, 8, {{"variante_id", "m"}}), line(hielo, 1, 1)}, 25);
    EXPECT_EQ(status_of([&] { sell(body); }), 400);  // online, it is refused

    auto replay = body;
    replay["offline_timestamp"] = 1'760'000'000'000;
    const auto record = sell(replay);
    EXPECT_TRUE(has_members(record, obj(R"j({"offline": true, "requiere_revision": true, "fecha": "2025-10-09T08:53:20.000Z",
        "revision": {"motivo": "stock_negativo", "productos": ["Franela (M)"]}})j")));
    // The count goes negative: 1 - 3 = -2.
    EXPECT_EQ(stock(franela, "m").as_int64(), -2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ventas WHERE org_id = $1 AND requiere_revision = 1"), 1);

    // A replay that had stock is not flagged; a clock ahead of the service dates it now.
    auto ahead = sale({line(harina, 1, 1.2)}, 1.2, {{"offline_timestamp", 4'000'000'000'000}});
    const auto fine = sell(ahead);
    EXPECT_EQ(fine.at("requiere_revision"), false);
    EXPECT_EQ(fine.at("fecha"), fine.at("created_at"));
}

// An employee sells only from the assigned warehouse, and that warehouse is used when the body
// names none. An employee with no warehouse is refused outright.
TEST_P(VentasEngineTest, AnEmployeeSellsOnlyFromTheAssignedWarehouse) {
    const auto deposito = second_warehouse();
    const auto placed = member("caja@negova.example", "employee", main_warehouse);
    const auto unplaced = member("nueva@negova.example", "employee", "");
    VentasService service(*ctx);
    const auto body = [&](const std::string& warehouse) {
        return sale({line(hielo, 1, 1)}, 1, warehouse.empty() ? json::object{} : json::object{{"warehouse_id", warehouse}});
    };

    // The sale is stamped with the employee as its creator.
    const auto record = service.create(placed, body(""), kBase);  // none sent: the assigned one
    EXPECT_EQ(record.at("warehouse_id"), main_warehouse.c_str());
    EXPECT_EQ(record.at("usuario_creador").at("email"), "caja@negova.example");
    EXPECT_EQ(status_of([&] { service.create(placed, body(main_warehouse), kBase); }), 200);
    // Another warehouse of the same business is refused with 403, not 422.
    EXPECT_EQ(status_of([&] { service.create(placed, body(deposito), kBase); }), 403);
    EXPECT_EQ(status_of([&] { service.create(unplaced, body(""), kBase); }), 403);
    // The owner sells from any warehouse.
    EXPECT_EQ(status_of([&] { sell(sale({line(delivery, 1, 25)}, 25, {{"warehouse_id", main_warehouse}})); }), 200);
    // Three sales: the assigned-warehouse default, the explicit main warehouse, and the owner's.
    EXPECT_EQ(sales(), 3);
}

// Another business reading this sale gets 404, the same as an unknown id. An actor with no
// organization cannot create a sale.
TEST_P(VentasEngineTest, ASaleBelongsToItsOrganization) {
    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otra@negova.example");
    const auto id = std::string(sell(sale({line(hielo, 1, 1)}, 1)).at("_id").as_string());
    VentasService service(*ctx);
    EXPECT_EQ(status_of([&] { service.get(other, id); }), 404);
    EXPECT_EQ(status_of([&] { service.get(owner, common::new_id()); }), 404);
    auto nobody = owner;
    nobody.org_id.clear();
    EXPECT_EQ(status_of([&] { service.create(nobody, sale({line(hielo, 1, 1)}, 1), kBase); }), 403);
    EXPECT_EQ(status_of([&] { service.get(owner, id); }), 200);
}

// The warehouse's open session comes before the organization's. With neither open the sale gets
// null, and a closed session of the warehouse is never used.
TEST_P(VentasEngineTest, ASaleTakesTheOpenCashSessionOfItsWarehouseOrTheOrganizations) {
    struct Case {
        const char* what;
        bool warehouse_open, org_open, closed;
        const char* stamped;  // "warehouse", "org" or ""
    };
    const Case cases[] = {
        {"no session", false, false, true, ""},
        {"only the organization's", false, true, true, "org"},
        {"the warehouse's first", true, true, false, "warehouse"},
    };
    for (const auto& c : cases) {
        std::string warehouse_session, org_session;
        db->write([&](db::Tx& tx) {
            // History is purged on each case so earlier cases' sessions cannot be picked.
            cajas::purge_history(tx, owner.org_id);
            // This session is given a timestamp, and the case expects it never to be stamped on a
            // sale.
            if (c.closed) cajas::testing::insert_session(tx, owner.org_id, main_warehouse, "2026-01-01T00:00:00.000Z");
            if (c.warehouse_open) warehouse_session = cajas::testing::insert_session(tx, owner.org_id, main_warehouse);
            if (c.org_open) org_session = cajas::testing::insert_session(tx, owner.org_id, "");
        });
        const auto record = sell(sale({line(hielo, 1, 1)}, 1, {{"warehouse_id", main_warehouse}}));
        // `stamped` selects which of the inserted session ids is expected; an empty string expects
        // null.
        const std::string expected = std::string(c.stamped) == "warehouse" ? warehouse_session
                                     : std::string(c.stamped) == "org"     ? org_session
                                                                           : "";
        EXPECT_EQ(record.at("caja_session_id"), expected.empty() ? json::value(nullptr) : json::value(expected)) << c.what;
    }
}

// A stored sale keeps picture addresses only when they point at this business's sale pictures, and
// it trims the notes.
TEST_P(VentasEngineTest, ASaleKeepsOnlyPicturesUploadedForItsBusiness) {
    const SaleImages images(*ctx);
    const auto url = images.upload(owner, kJpeg, kBase);
    EXPECT_TRUE(url.starts_with("https://negova.example/api/v1/ventas/imagen/" + owner.org_id + "/"));
    const auto record = sell(of_25({{"sale_images", json::array{json::value(url)}}, {"notas_venta", " Entregar mañana "}}));
    EXPECT_EQ(record.at("sale_images"), json::array{json::value(url)});
    EXPECT_EQ(record.at("notas_venta"), "Entregar mañana");
    EXPECT_EQ(status_of([&] { images.upload(owner, "no es una imagen", ""); }), 422);
    // Six megabytes is refused with 413 before any other check; the previous line shows a body
    // that is not an image gets 422.
    EXPECT_EQ(status_of([&] { images.upload(owner, std::string(6 * 1024 * 1024, '\xFF'), ""); }), 413);
    // An address of the product pictures is not one of the sale's.
    auto product_url = url;
    // 15 is the length of "/ventas/imagen/", which is replaced by the product-picture path.
    product_url.replace(product_url.find("/ventas/imagen/"), 15, "/productos/imagen/");
    EXPECT_EQ(status_of([&] { sell(of_25({{"sale_images", json::array{json::value(product_url)}}})); }), 422);
    // The address is parsed, not searched: only the path itself, or the path under this service.
    const auto path = url.substr(std::string_view(kBase).size());
    // A bare path without the service prefix is accepted.
    EXPECT_EQ(status_of([&] { sell(of_25({{"sale_images", json::array{json::value(path)}}})); }), 200);
    // Addresses on other hosts, with another scheme, without a scheme, with a look-alike host, or
    // with a query or fragment added are all refused, even though each contains the valid path.
    for (const auto& foreign : {"https://evil.example/track?x=" + path, "//evil.example" + path, "https://evil.example" + path,
                                "javascript:alert(1)//" + path, url + "?x=1", url + "#x", "https://negova.example.evil" + path}) {
        EXPECT_EQ(status_of([&] { sell(of_25({{"sale_images", json::array{json::value(foreign)}}})); }), 422) << foreign;
    }
}

// ---- The routes, through the dispatcher: statuses, the envelope and the lookups' top-level members.

class VentasSaleRoutesTest : public VentasEngineTest {
protected:
    // `call_route` dispatches as a user with `role` in the owner's organization and returns the
    // status and the parsed answer.
    std::pair<int, json::value> call(http::Verb verb, const std::string& role, std::string_view target, const std::string& body = {}) {
        return testing::call_route(*ctx, owner.org_id, verb, role, target, body);
    }
};

// An empty role means signed out (401). Viewers cannot sell, and the employee here has no
// warehouse, so both get 403. Refusals keep the `success: false` envelope with a message.
TEST_P(VentasSaleRoutesTest, RegisteringAndReadingASale) {
    const auto body = json::serialize(sale({line(hielo, 1, 1)}, 1));
    struct Case {
        const char* role;
        int status;
    };
    // The employee is signed in but placed in no warehouse.
    for (const auto& c : {Case{"", 401}, Case{"viewer", 403}, Case{"employee", 403}}) {
        const auto [status, answer] = call(http::Verb::post, c.role, "/ventas/", body);
        EXPECT_EQ(status, c.status) << c.role;
        EXPECT_EQ(answer.at("success"), false) << c.role;
    }
    const auto [created, answer] = call(http::Verb::post, "owner", "/ventas/", body);
    ASSERT_EQ(created, 200);
    EXPECT_EQ(answer.at("message"), "Venta registrada exitosamente");
    const auto id = std::string(answer.at("data").at("_id").as_string());

    // Sending the same body again is a conflict. Its data names the first sale, so the client can
    // find it.
    const auto [again, conflict] = call(http::Verb::post, "owner", "/ventas/", body);
    EXPECT_EQ(again, 409);
    EXPECT_EQ(conflict.at("data").at("_id"), id.c_str());
    EXPECT_EQ(conflict.at("data").at("numero_venta"), 1);

    const auto [read, record] = call(http::Verb::get, "viewer", "/ventas/" + id);
    EXPECT_EQ(read, 200);
    EXPECT_EQ(record.at("data").at("numero_venta"), 1);
    EXPECT_EQ(call(http::Verb::get, "owner", "/ventas/" + common::new_id()).first, 404);

    struct Refusal {
        std::string body;
        int status;
    };
    // A body that is not an object and a sale with no lines get 422. Short stock gets 400, as it
    // does in the service.
    const Refusal refusals[] = {
        {"[1]", 422},
        {R"({"items": [], "total": {"usd": 0}})", 422},
        {json::serialize(sale({line(franela, 5, 8, {{"variante_id", "m"}})}, 40)), 400},
    };
    for (const auto& r : refusals) {
        const auto [status, refused] = call(http::Verb::post, "owner", "/ventas/", r.body);
        EXPECT_EQ(status, r.status) << r.body;
        EXPECT_EQ(refused.at("success"), false) << r.body;
        EXPECT_FALSE(refused.at("message").as_string().empty()) << r.body;
    }
}

// Lookups return the customer at the top level and repeat it under `data`.
TEST_P(VentasSaleRoutesTest, CustomerLookupsAnswerAtTheTopLevel) {
    sell(of_25({{"estado_venta", "pendiente"}, {"sin_cliente", false}, {"cliente", kCustomer}}));

    const auto [found, by_document] = call(http::Verb::get, "employee", "/ventas/buscar-cliente?prefijo=V&cedula=12345678");
    EXPECT_EQ(found, 200);
    EXPECT_EQ(by_document.at("cliente").at("nombre"), "María Pérez");
    EXPECT_EQ(by_document.at("cliente").at("telefono_prefijo"), "0414");
    EXPECT_EQ(by_document.at("cliente").at("cantidad_compras"), 1);
    EXPECT_EQ(by_document.at("data"), by_document.at("cliente"));

    const auto [missing, none] = call(http::Verb::get, "employee", "/ventas/buscar-cliente?prefijo=E&cedula=12345678");
    // The E document does not exist, yet the answer is 200 with a null customer and a message.
    EXPECT_EQ(missing, 200);  // not found is an answer: the screen asks for every document typed
    EXPECT_EQ(none.at("cliente"), nullptr);
    EXPECT_EQ(none.at("message"), "Cliente no encontrado");

    // The name query is URL-encoded, and its accented letter must match the stored name.
    const auto [listed, by_name] = call(http::Verb::get, "employee", "/ventas/buscar-cliente-nombre?nombre=mar%C3%ADa+p");
    EXPECT_EQ(listed, 200);
    ASSERT_EQ(by_name.at("clientes").as_array().size(), 1u);
    EXPECT_EQ(by_name.at("clientes").at(0).at("cedula_full"), "V-12345678");
    // A one-letter name is too short to search and gets 422.
    EXPECT_EQ(call(http::Verb::get, "employee", "/ventas/buscar-cliente-nombre?nombre=m").first, 422);
}

// Each fixture runs once per supported database.
NEGOVA_ON_BOTH_DATABASES(VentasEngineTest);
NEGOVA_ON_BOTH_DATABASES(VentasSaleRoutesTest);

}  // namespace
}  // namespace negova::modules::ventas
