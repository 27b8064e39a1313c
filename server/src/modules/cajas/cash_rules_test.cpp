/*
 * Exercises cash_rules with sale records parsed from JSON text. It covers where each kind of sale
 * lands among the per-method slots, the cent arithmetic of the expected cash and of the closing
 * difference, and the refusals of movements, closing notes and amounts with their exact messages.
 */
#include "modules/cajas/cash_rules.hpp"

#include "common/money.hpp"
#include "common/validation.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::modules::cajas {
namespace {

namespace json = boost::json;

// The default body {} gives rate 0, no parts, no change and no first payment, so only estado,
// metodo_pago and total matter.
VentaDeCaja venta(std::string estado, std::string metodo, Monto total, std::string_view doc = "{}") {
    return VentaDeCaja::from_record(std::move(estado), std::move(metodo), total, json::parse(doc).as_object());
}

// Spliced after an opening brace into the bodies below; at 40 Bs per dollar, 6.25 dollars becomes
// 25000 bolívar cents.
constexpr std::string_view kRate40 = R"("tasa_cambio": {"valor": 40})";

struct SalesCase {
    std::string name;
    VentaDeCaja venta;
    std::map<std::string, std::int64_t> expected;  // the keys that are not 0, in cents
};

TEST(CashRules, EachSaleCountsInItsMethodsNetOfChange) {
    // The cases show that change is netted only in mixed sales and that a bolívar method takes the
    // total's bs side. An installment's first payment of 4 dollars becomes 4 × 40 = 160 Bs, i.e.
    // 16000 cents.
    const std::vector<SalesCase> cases = {
        {"cash in dollars with change counts the total", venta("activa", "efectivo", {1000, 40000},
                                                                   R"({"vuelto_usd": 10, "monto_recibido_usd": 20})"),
         {{"efectivo_usd", 1000}}},
        {"cash in bolívares", venta("activa", "efectivo_bs", {1000, 40000}), {{"efectivo_bs", 40000}}},
        {"a bolívar method", venta("activa", "pago_movil", {1000, 40000}), {{"pago_movil_bs", 40000}}},
        {"a dollar method", venta("activa", "zelle", {1000, 40000}), {{"zelle_usd", 1000}}},
        {"an unknown method is other", venta("activa", "trueque", {1000, 40000}), {{"otros_bs", 40000}}},
        {"mixed: change comes out of the dollars",
         venta("activa", "mixto", {2500, 100000},
               std::string("{") + std::string(kRate40) +
                   R"(, "pagos": [{"metodo": "efectivo", "monto_usd": 20}, {"metodo": "pago_movil", "monto_usd": 6.25}],
                      "vuelto_usd": 1.25})"),
         {{"efectivo_usd", 1875}, {"pago_movil_bs", 25000}}},
        {"mixed: change in bolívares when there are no cash dollars",
         venta("activa", "mixto", {1000, 40000},
               std::string("{") + std::string(kRate40) +
                   R"(, "pagos": [{"metodo": "zelle", "monto_usd": 5}, {"metodo": "efectivo_bs", "monto_usd": 7.5}],
                      "vuelto_usd": 2.5})"),
         {{"zelle_usd", 500}, {"efectivo_bs", 20000}}},
        {"installments count their first payment",
         venta("en_cuotas", "en_cuotas", {1000, 40000},
               std::string("{") + std::string(kRate40) +
                   R"(, "plan_pago": {"pago_inicial": {"monto_usd": 4, "metodo_pago": "pago_movil"}}})"),
         {{"pago_movil_bs", 16000}}},
        {"a credit sale counts nothing until paid", venta("pendiente", "", {1000, 40000}), {}},
        {"a voided sale counts nothing", venta("cancelada", "efectivo", {1000, 40000}), {}},
    };
    // A fresh VentasPorMetodo per case, and all 17 keys are checked, so a stray nonzero slot fails
    // too.
    for (const auto& c : cases) {
        VentasPorMetodo ventas;
        ventas.add(c.venta);
        for (const auto key : VentasPorMetodo::kKeys) {
            const auto it = c.expected.find(std::string(key));
            EXPECT_EQ(ventas.cents(key), it == c.expected.end() ? 0 : it->second) << c.name << ": " << key;
        }
    }
}

TEST(CashRules, ExpectedCashAddsInCentsAndAnyCentOfDifferenceNeedsANote) {
    VentasPorMetodo ventas;
    // Only the two cash sales reach the drawer, 1000 dollar cents and 20000 bolívar cents; the
    // zelle sale does not.
    ventas.add(venta("activa", "efectivo", {1000, 40000}));
    ventas.add(venta("activa", "efectivo_bs", {500, 20000}));
    ventas.add(venta("activa", "zelle", {700, 28000}));
    // 50.1 + 20.2 in binary floating point is 70.30000000000001; in cents it is 7030.
    const Monto ingresos{common::to_cents(50.1) + common::to_cents(20.2), 0};
    // Opening {10000, 365000}, plus the cash sales, plus 7030 of income, minus {1550, 1000} of
    // expenses gives {16480, 384000}.
    const auto esperado = expected_cash({10000, 365000}, ventas, ingresos, {1550, 1000});
    EXPECT_EQ(esperado, (Monto{10000 + 1000 + 7030 - 1550, 365000 + 20000 - 1000}));

    // The test expects 100.004 to become 10000 cents, so no difference; 99.99 is 9999, one cent
    // short, and a single bolívar cent alone is enough.
    EXPECT_FALSE(needs_note(Monto{common::to_cents(100.004), 0} - Monto{10000, 0}));
    EXPECT_TRUE(needs_note(Monto{common::to_cents(99.99), 0} - Monto{10000, 0}));
    EXPECT_TRUE(needs_note({0, 1}));
}

TEST(CashRules, MovementsNeedAConceptAndAnAmountAboveZeroAndNeverANegativeOne) {
    // With kind egreso the messages below read del egreso.
    const auto read = [](std::string_view body) { return read_movimiento(json::parse(body).as_object(), "egreso"); };
    // The concept is checked before the amount, so a missing concept is reported even beside a
    // valid amount; a quoted number is refused as a type error.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"({"concepto": "  ", "monto_usd": 5})", "Debe ingresar un concepto para el egreso."},
        {R"({"monto_usd": 5})", "Debe ingresar un concepto para el egreso."},
        {R"({"concepto": "Limpieza", "monto_usd": 0, "monto_bs": 0})", "El monto del egreso debe ser mayor a cero."},
        {R"({"concepto": "Limpieza"})", "El monto del egreso debe ser mayor a cero."},
        {R"({"concepto": "Limpieza", "monto_usd": -5, "monto_bs": 10})", "El monto del egreso no puede ser negativo."},
        {R"({"concepto": "Limpieza", "monto_usd": "5"})", "El campo monto_usd debe ser un número"},
    };
    // what() is compared with the bare message, and a body that does not throw is a failure of its
    // own.
    for (const auto& [body, message] : refused) {
        try {
            read(body);
            ADD_FAILURE() << body << " was accepted";
        } catch (const common::ValidationError& error) {
            EXPECT_EQ(error.what(), message) << body;
        }
    }
    // Surrounding spaces go, and 150.5 bolívares with no monto_usd gives {0, 15050}.
    const auto only_bs = read(R"({"concepto": " Transporte ", "monto_bs": 150.5})");
    EXPECT_EQ(only_bs.concepto, "Transporte");
    EXPECT_EQ(only_bs.monto, (Monto{0, 15050}));
}

TEST(CashRules, ClosingNotesAreRequiredOnlyWithADifference) {
    const auto body = json::parse(R"({"notas_cierre": "  "})").as_object();
    // Blank notes trim to empty and pass with no difference, but one cent short in dollars
    // requires them.
    EXPECT_EQ(read_notas_cierre(body, {0, 0}), "");
    EXPECT_THROW(read_notas_cierre(body, {-1, 0}), common::ValidationError);
    EXPECT_EQ(read_notas_cierre(json::parse(R"({"notas_cierre": "Billete roto"})").as_object(), {-1, 0}), "Billete roto");
    // read_monto refuses a negative usd even when bs is left out.
    EXPECT_THROW(read_monto(json::parse(R"({"m": {"usd": -1}})").as_object(), "m"), common::ValidationError);
}

}  // namespace
}  // namespace negova::modules::cajas
