// The money cases both sides read (contract/money-cases.json), each run through a stored sale:
// the interface, the service and the sale record agree to the cent.

#include "common/money.hpp"
#include "http/testing/status_of.hpp"
#include "modules/ventas/payment_rules.hpp"
#include "modules/ventas/ventas_testing.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using http::testing::status_of;
using testing::line;
using testing::sale;

// Reads the shared case file from the repository folder. Its top-level object holds sections, each
// with a "cases" array of rows.
json::object money_cases() {
    std::ifstream in(std::string(NEGOVA_REPO_DIR) + "/contract/money-cases.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str()).as_object();
}

const json::array& cases_of(const json::object& all, std::string_view section) {
    // at() throws for a missing section, so a renamed section fails the test instead of running no
    // cases.
    return all.at(section).at("cases").as_array();
}

double num(const json::value& v) { return v.to_number<double>(); }
// Every comparison goes through whole cents from common::to_cents, so no two floating-point
// amounts are compared directly.
std::int64_t cents(const json::value& v) { return common::to_cents(num(v)); }
std::int64_t cents_of(const json::value& record, std::string_view a, std::string_view b = {}) {
    // With `b` empty it reads record[a], otherwise record[a][b]. For example, cents_of(record,
    // "total", "usd").
    const auto& v = b.empty() ? record.at(a) : record.at(a).at(b);
    return cents(v);
}

class VentasMoneyCasesTest : public testing::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        if (!db) return;
        cases = money_cases();
        // Sold by weight and without a count: any quantity of any price.
        any = product(R"({"nombre": "Servicio", "precio_usd": 1, "precio_bs": 40, "sold_by_weight": true,
                          "availability_mode": "service"})");
    }

    // A sale of one line of `total_usd` at `rate`, with `payment` members.
    json::object one_line(double total_usd, double rate, json::object payment) {
        // The exchange rate travels inside the payment members as `tasa_valor`.
        payment["tasa_valor"] = rate;
        // One line of quantity 1 priced at the whole total, so the line subtotal and the sale
        // total are both `total_usd`.
        return sale({line(any, 1, total_usd)}, total_usd, std::move(payment));
    }

    json::object cases;
    std::string any;
};

TEST_P(VentasMoneyCasesTest, CartLinesAndTotals) {
    // Rows are [quantity, unit price, expected subtotal]. The stored line's subtotal and the
    // sale's dollar total must both equal the expected cents.
    for (const auto& c : cases_of(cases, "cart_line_subtotal")) {
        const auto& row = c.as_array();
        const auto record = sell(sale({line(any, num(row[0]), num(row[1]))}, num(row[2])));
        EXPECT_EQ(cents_of(record.at("items").at(0), "subtotal"), cents(row[2])) << json::serialize(c);
        EXPECT_EQ(cents_of(record, "total", "usd"), cents(row[2])) << json::serialize(c);
    }
    // Rows are [dollar total, rate, expected bolívares]. Both the sale's bolívar total and the
    // fiscal bolívar subtotal must match.
    for (const auto& c : cases_of(cases, "cart_total_bs")) {
        const auto& row = c.as_array();
        const auto record = sell(one_line(num(row[0]), num(row[1]), {}));
        EXPECT_EQ(cents_of(record, "total", "bs"), cents(row[2])) << json::serialize(c);
        EXPECT_EQ(cents_of(record.at("fiscal"), "subtotal", "bs"), cents(row[2])) << json::serialize(c);
    }
}

TEST_P(VentasMoneyCasesTest, VatInclusiveSplit) {
    // Rows are [price including VAT, VAT rate, expected base, expected VAT]. A rate of 0 makes the
    // product exempt.
    for (const auto& c : cases_of(cases, "cart_vat_inclusive")) {
        const auto& row = c.as_array();
        const auto rate = num(row[1]);
        json::object p{{"nombre", "Gravado " + json::serialize(row[1])}, {"precio_usd", 1}, {"precio_bs", 40},
                       {"availability_mode", "service"}, {"tipo_fiscal", rate > 0 ? "gravado" : "exento"}, {"alicuota_iva", rate}};
        // Each case gets its own product carrying that case's fiscal type and rate.
        const auto id = product(json::serialize(p));
        const auto record = sell(sale({line(id, 1, num(row[0]))}, num(row[0])));
        const auto& item = record.at("items").at(0);
        EXPECT_EQ(cents_of(item, "base_imponible"), cents(row[2])) << json::serialize(c);
        EXPECT_EQ(cents_of(item, "iva"), cents(row[3])) << json::serialize(c);
        EXPECT_EQ(cents_of(record.at("fiscal"), "iva", "usd"), cents(row[3])) << json::serialize(c);
        // An exempt line is no taxable base of the sale.
        EXPECT_EQ(cents_of(record.at("fiscal"), "base_imponible", "usd"), rate > 0 ? cents(row[2]) : 0) << json::serialize(c);
    }
}

TEST_P(VentasMoneyCasesTest, CashChange) {
    // Rows are [method, total, rate, typed amount, expected change in dollars, expected change in
    // bolívares].
    for (const auto& c : cases_of(cases, "payment_change")) {
        const auto& row = c.as_array();
        const std::string metodo(row[0].as_string());
        const auto rate = num(row[2]);
        const auto typed = num(row[3]);
        // What the screen sends: the received dollars to the cent, and the bolívares as typed.
        json::object payment{{"metodo_pago", metodo}};
        if (metodo == "efectivo_bs") {
            payment["monto_recibido_bs"] = typed;
            if (rate > 0) {
                // Bolívares typed are converted to dollar cents at the rate in rate units, as the
                // screen does. Without a rate no dollar amount is sent.
                const auto usd = common::foreign_cents(common::to_cents(typed), common::to_rate_units(rate));
                payment["monto_recibido_usd"] = common::from_cents(usd);
            }
        } else {
            // Dollars typed are rounded to the cent before sending.
            payment["monto_recibido_usd"] = common::from_cents(common::to_cents(typed));
        }
        const auto body = one_line(num(row[1]), rate, payment);
        if (metodo == "efectivo_bs" && rate == 0) {
            // The case's change is 0 without a rate; the service refuses the payment outright.
            EXPECT_EQ(status_of([&] { sell(body); }), 422) << json::serialize(c);
            continue;
        }
        const auto record = sell(body);
        const auto change = cents_of(record, "vuelto_usd");
        EXPECT_EQ(change, cents(row[4])) << json::serialize(c);
        // The bolívar change is derived from the dollar change at the same rate and must match the
        // case's figure.
        EXPECT_EQ(common::bs_cents(change, common::to_rate_units(rate)), cents(row[5])) << json::serialize(c);
    }
}

TEST_P(VentasMoneyCasesTest, MixedPayments) {
    for (const auto& c : cases_of(cases, "payment_mixed")) {
        // Rows are [total, rate, typed payments as [method, amount], expected dollars per payment,
        // accepted, expected change].
        const auto& row = c.as_array();
        const auto rate_units = common::to_rate_units(num(row[1]));
        // The screen turns each typed row into dollars: bolívar methods at the rate, 0 without one.
        json::array pagos;
        for (const auto& typed : row[2].as_array()) {
            const std::string metodo(typed.at(0).as_string());
            const auto amount = common::to_cents(num(typed.at(1)));
            // Dollar methods keep their amount. Bolívar methods are converted at the rate, and
            // without a rate they count as 0.
            const auto usd = !in_bolivares(metodo) ? amount : rate_units > 0 ? common::foreign_cents(amount, rate_units) : 0;
            pagos.push_back(json::object{{"metodo", metodo}, {"monto_usd", common::from_cents(usd)}});
        }
        for (std::size_t i = 0; i < pagos.size(); ++i) {
            // First checks that this conversion agrees with the case file's dollar figures, before
            // the service sees them.
            EXPECT_EQ(cents(pagos[i].at("monto_usd")), cents(row[3].at(i))) << json::serialize(c);
        }
        const auto body = one_line(num(row[0]), num(row[1]), {{"metodo_pago", "mixto"}, {"pagos", pagos}});
        // A case marked not accepted must be refused with 422.
        if (!row[4].as_bool()) {
            EXPECT_EQ(status_of([&] { sell(body); }), 422) << json::serialize(c);
            continue;
        }
        const auto record = sell(body);
        EXPECT_EQ(cents_of(record, "vuelto_usd"), cents(row[5])) << json::serialize(c);
        // Each converted payment is kept in the sale record.
        EXPECT_EQ(record.at("pagos_mixto").as_array().size(), pagos.size()) << json::serialize(c);
    }
}

TEST_P(VentasMoneyCasesTest, Installments) {
    for (const auto& c : cases_of(cases, "payment_installments")) {
        // Rows are [total, initial payment, installment amounts, valid]. The rate is fixed at 40
        // because these cases need none of their own.
        const auto& row = c.as_array();
        json::array cuotas;
        for (const auto& amount : row[2].as_array()) cuotas.push_back(json::object{{"monto_usd", amount}});
        // Installments need a named customer, so `sin_cliente` is false and a customer record is
        // sent with the plan.
        const auto body = one_line(num(row[0]), 40,
                                   {{"estado_venta", "en_cuotas"}, {"metodo_pago", "en_cuotas"}, {"sin_cliente", false},
                                    {"cliente", json::object{{"cedula", "V-12345678"}, {"nombre", "Luis"}, {"telefono", "04141234567"}}},
                                    {"plan_pago", json::object{{"pago_inicial_usd", row[1]}, {"cuotas", cuotas}}}});
        // Valid plans are stored (200); invalid ones are refused with 422.
        EXPECT_EQ(status_of([&] { sell(body); }), row[3].as_bool() ? 200 : 422) << json::serialize(c);
    }
}

NEGOVA_ON_BOTH_DATABASES(VentasMoneyCasesTest);

}  // namespace
}  // namespace negova::modules::ventas
