/*
 * Records a few days of demo sales for the demo owner through the sales service. It first switches
 * on credit and instalment sales and sets the point of sale's warehouse to the default one. Then,
 * for each kSales entry, it rereads the catalogue, builds item lines and a cent total from the
 * current prices, merges in the payment fields for its Pago kind, and creates the sale at its past
 * time.
 */
#include "app/demo_sales.hpp"

#include "common/ids.hpp"
#include "common/money.hpp"
#include "common/quantity.hpp"
#include "modules/auth/roles.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/ventas/sale_money.hpp"
#include "modules/ventas/ventas_service.hpp"

#include <boost/json/array.hpp>

#include <map>
#include <string>
#include <vector>

namespace negova::app {
namespace {

namespace json = boost::json;

// Bolívares per dollar the demo prices were set at.
constexpr double kDemoRate = 45;

// Each kind yields a different payment body in payment(); credit and instalments also change the
// sale's state.
enum class Pago { cash, cash_with_change, bolivares_with_change, pago_movil, zelle, mixed, credit, installments };

struct Line {
    const char* producto;  // "Franela básica" sells its first variant in stock
    // Fractional for products sold by weight, as with 0.5 kg of cheese.
    double cantidad;
};

struct Customer {
    const char* cedula;
    const char* nombre;
    const char* telefono;
};

struct DemoSale {
    // Counted back from the start of today's business day, with hour added on top.
    int days_ago;
    int hour;  // Caracas
    std::vector<Line> lines;
    Pago pago;
    const Customer* cliente;
};

const Customer kMaria{"V-14567890", "María González", "04141234567"};
const Customer kCarlos{"V-18234567", "Carlos Rodríguez", "04241234567"};

const DemoSale kSales[] = {
    {4, 9, {{"Harina de maíz precocida 1 kg", 2}, {"Arroz blanco 1 kg", 1}}, Pago::cash_with_change, nullptr},
    {4, 11, {{"Refresco de cola 2 L", 2}, {"Papitas 45 g", 3}}, Pago::pago_movil, nullptr},
    {4, 17, {{"Café molido 500 g", 1}, {"Azúcar refinada 1 kg", 2}}, Pago::cash, &kMaria},
    {3, 10, {{"Café molido 500 g", 2}, {"Queso blanco duro", 0.5}}, Pago::mixed, nullptr},
    {3, 12, {{"Harina de maíz precocida 1 kg", 5}, {"Arroz blanco 1 kg", 2}, {"Aceite vegetal 1 L", 1}}, Pago::credit, &kMaria},
    {3, 16, {{"Pan canilla", 4}, {"Margarina 500 g", 1}}, Pago::bolivares_with_change, nullptr},
    {2, 9, {{"Recarga de gas doméstico", 2}, {"Café molido 500 g", 1}, {"Franela básica", 1}}, Pago::installments, &kCarlos},
    {2, 13, {{"Cerveza 355 ml", 6}, {"Bolsa de hielo 2 kg", 1}}, Pago::cash_with_change, nullptr},
    {1, 10, {{"Franela básica", 1}}, Pago::zelle, nullptr},
    {1, 15, {{"Leche en polvo 900 g", 1}, {"Avena en hojuelas 400 g", 2}}, Pago::pago_movil, &kCarlos},
    {1, 18, {{"Tomate", 1.5}, {"Cebolla", 1}, {"Papa", 2}}, Pago::cash, nullptr},
};

// Up to the next multiple of `step` cents: what a customer hands over.
std::int64_t rounded_up(std::int64_t cents, std::int64_t step) { return (cents / step + 1) * step; }

// total is in dollar cents; at is the sale's time and is used only for instalment dates.
json::object payment(Pago pago, std::int64_t total, common::Instant at) {
    const auto rate = common::to_rate_units(kDemoRate);
    switch (pago) {
        case Pago::cash: return {{"metodo_pago", "efectivo"}, {"monto_recibido_usd", common::from_cents(total)}};
        case Pago::cash_with_change:
            // rounded_up always adds a step, even to an exact multiple, so change is always due:
            // 12.34 dollars is handed over as 15.00, and 15.00 as 20.00.
            return {{"metodo_pago", "efectivo"}, {"monto_recibido_usd", common::from_cents(rounded_up(total, 500))}};
        case Pago::bolivares_with_change: {
            // The bolívar amount is rounded up to the next 100 bolívars (10000 cents), and its
            // dollar value is sent as well.
            const auto received = rounded_up(common::bs_cents(total, rate), 10000);
            return {{"metodo_pago", "efectivo_bs"},
                    {"monto_recibido_bs", common::from_cents(received)},
                    {"monto_recibido_usd", common::from_cents(common::foreign_cents(received, rate))}};
        }
        case Pago::pago_movil: return {{"metodo_pago", "pago_movil"}, {"referencia_pago", "482913"}};
        case Pago::zelle: return {{"metodo_pago", "zelle"}};
        case Pago::mixed:
            // Ten dollars go in cash and the rest by mobile payment. In the one mixed sale, two
            // coffees at 4.50 and half a kilo of cheese at 6.50 total 12.25, which leaves 2.25.
            return {{"metodo_pago", "mixto"},
                    {"pagos", json::array{json::object{{"metodo", "efectivo"}, {"monto_usd", 10}},
                                          json::object{{"metodo", "pago_movil"},
                                                       {"monto_usd", common::from_cents(total - 1000)},
                                                       {"referencia", "105577"}}}}};
        // Sent as pending with no method, which makes it a sale on credit.
        case Pago::credit: return {{"estado_venta", "pendiente"}, {"metodo_pago", ""}};
        case Pago::installments: {
            // 30 % now, the rest in two payments a fortnight apart.
            const auto inicial = total * 30 / 100;
            const auto first = (total - inicial) / 2;
            const auto cuota = [&](int numero, std::int64_t cents) {
                return json::object{{"numero", numero},
                                    {"monto_usd", common::from_cents(cents)},
                                    {"fecha_acordada", common::business_day(at + std::chrono::days(15 * numero))}};
            };
            return {{"estado_venta", "en_cuotas"},
                    {"metodo_pago", "en_cuotas"},
                    {"plan_pago", json::object{{"pago_inicial_usd", common::from_cents(inicial)},
                                               {"pago_inicial_metodo", "efectivo"},
                                               {"cuotas", json::array{cuota(1, first), cuota(2, total - inicial - first)}}}}};
        }
    }
    return {};
}

// The demo's products in the main warehouse, by name.
std::map<std::string, json::object> catalogue(modules::Context& ctx, const http::Actor& owner, const std::string& warehouse) {
    std::map<std::string, json::object> out;
    // One page of up to 2500 products, scoped to the warehouse. For a duplicated name, emplace
    // keeps the first product.
    const auto page = modules::productos::ProductosService(ctx).list(owner, {.warehouse_id = warehouse, .per_page = "2500"});
    for (const auto& p : page.data.at("products").as_array()) out.emplace(std::string(p.at("nombre").as_string()), p.as_object());
    return out;
}

// Each line sells the unit presentation at list price with no discount. For a product with
// variants, the first variant holding at least the quantity is sold instead: with the T-shirt's
// stocks of 2, 3, 4, 0, 1 and 2, a quantity of 1 picks the first.
json::object line(const json::object& product, double cantidad) {
    const auto price = product.at("precio_usd");
    json::object out{{"producto_id", product.at("_id")}, {"nombre", product.at("nombre")}, {"cantidad", cantidad},
                     {"cantidad_presentaciones", cantidad}, {"presentacion_id", "unidad"}, {"variante_id", nullptr},
                     {"precio_usd", price}, {"precio_original", price}, {"descuento_aplicado", 0}, {"precio_lista_base", price}};
    for (const auto& v : product.at("variantes").as_array()) {
        if (v.at("stock").to_number<double>() >= cantidad) {
            out["presentacion_id"] = nullptr;
            out["variante_id"] = v.at("id");
            break;
        }
    }
    return out;
}

}  // namespace

// Looks up the owner the same way the catalogue seeder does. It depends on that seeder having run,
// because every product name in kSales must be found in the catalogue.
void seed_demo_sales(modules::Context& ctx, std::string_view email, common::Instant now) {
    const auto [user_id, org_id] = ctx.db.read_value([&](db::Tx& tx) {
        const auto r = tx.query("SELECT _id, default_organization_id FROM users WHERE email = $1", {std::string(email)});
        return std::pair{r.rows.at(0).text(0), r.rows.at(0).text(1)};
    });
    const http::Actor owner{user_id, org_id, "owner", modules::auth::permissions_for("owner", {}), "", http::Credential::cookie};
    const auto warehouse = ctx.db.read_value([&](db::Tx& tx) {
        return tx.query("SELECT _id FROM almacenes WHERE org_id = $1 AND is_default = 1", {org_id}).rows.at(0).text(0);
    });
    modules::ventas::VentasService sales(ctx);
    // The point of sale opens on the main warehouse, as a shop that set itself up would.
    sales.update_config(owner, json::object{{"ventas_fiadas", true}, {"ventas_en_cuotas", true}, {"warehouse_id", warehouse}});

    const auto today = common::business_day_bounds(common::business_day(now)).first;
    for (const auto& s : kSales) {
        // Example: days_ago 4 and hour 9 give nine hours after the start of the business day four
        // days before today.
        const auto at = today - std::chrono::days(s.days_ago) + std::chrono::hours(s.hour);
        // Read again for every sale, so the variant stocks that line() checks are current.
        const auto products = catalogue(ctx, owner, warehouse);
        json::array items;
        std::int64_t total = 0;
        for (const auto& l : s.lines) {
            const auto& product = products.at(l.producto);
            items.push_back(line(product, l.cantidad));
            // The quantity goes in thousandths and the price in cents, so half a kilo at 6.50 is
            // passed as 500 and 650.
            total += modules::ventas::line_subtotal_cents(common::to_milli(l.cantidad),
                                                          common::to_cents(product.at("precio_usd").to_number<double>()));
        }
        json::object body{{"items", std::move(items)},
                          {"total", json::object{{"usd", common::from_cents(total)}}},
                          {"estado_venta", "activa"},
                          {"sin_cliente", s.cliente == nullptr},
                          {"tasa_seleccionada", "oficial"},
                          {"tasa_valor", kDemoRate},
                          {"warehouse_id", warehouse},
                          {"offline_id", common::new_id()}};
        if (s.cliente) {
            body["cliente"] =
                json::object{{"cedula", s.cliente->cedula}, {"nombre", s.cliente->nombre}, {"telefono", s.cliente->telefono}};
        }
        // Payment keys are copied over the body, so credit and instalment sales replace
        // estado_venta 'activa' with their own state.
        for (const auto& [key, value] : payment(s.pago, total, at)) body[key] = value;
        sales.create(owner, body, "", at);  // no pictures
    }
}

}  // namespace negova::app
