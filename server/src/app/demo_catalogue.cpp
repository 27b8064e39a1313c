/*
 * Seeds the demo owner's business with a second warehouse and a corner-shop catalogue. It acts as
 * that owner through the warehouse and product services, so their own rules apply. product() turns
 * each kItems row into one product body, deriving bolívar prices from the dollar ones at a fixed
 * rate of 45 and pricing a bulk pack 5 % below its units. Part of the larger staple stocks is
 * moved to the back warehouse, and one T-shirt with six size and colour variants is added last.
 */
#include "app/demo_catalogue.hpp"

#include "common/money.hpp"
#include "modules/almacenes/almacenes_service.hpp"
#include "modules/auth/roles.hpp"
#include "modules/productos/productos_service.hpp"

#include <boost/json/array.hpp>

#include <string>

namespace negova::app {
namespace {

namespace json = boost::json;

// Bolívares per dollar the demo prices were set at.
constexpr std::int64_t kDemoRateUnits = 45 * common::kRateScale;

// One catalogue row; product() turns it into the JSON body the product service is given.
struct Item {
    const char* nombre;
    const char* categoria;
    // List price in dollars; the bolívar price is derived from it.
    double usd;
    double stock;     // < 0: keeps no count
    double costo;     // 0: no cost yet
    // When true, the product is taxed at a 16 % VAT rate; otherwise it is exempt.
    bool gravado;
    const char* pack;  // "Caja x12": a pack of 12 at 5 % off; "": none
    // Sold per kilogram: stock is in kg, and the minimum stock is 2 instead of 5.
    bool by_weight;
};

// Prices in dollars; a few without cost, so the "sin costo" filter has something to show.
constexpr Item kItems[] = {
    {"Harina de maíz precocida 1 kg", "Víveres", 1.20, 48, 0.95, false, "Bulto x20", false},
    {"Arroz blanco 1 kg", "Víveres", 1.35, 36, 1.05, false, "Bulto x24", false},
    {"Pasta larga 1 kg", "Víveres", 1.60, 30, 1.20, false, "Bulto x12", false},
    {"Azúcar refinada 1 kg", "Víveres", 1.40, 25, 1.10, false, "", false},
    {"Aceite vegetal 1 L", "Víveres", 3.20, 18, 2.50, false, "Caja x12", false},
    {"Café molido 500 g", "Víveres", 4.50, 12, 3.40, false, "", false},
    {"Caraotas negras 500 g", "Víveres", 1.10, 20, 0.80, false, "", false},
    {"Sal refinada 1 kg", "Víveres", 0.50, 15, 0.30, false, "", false},
    {"Margarina 500 g", "Víveres", 2.30, 10, 1.70, false, "", false},
    {"Mayonesa 445 g", "Víveres", 3.10, 8, 0, true, "", false},
    {"Salsa de tomate 397 g", "Víveres", 2.20, 9, 1.60, true, "", false},
    {"Atún en aceite 140 g", "Víveres", 1.90, 24, 1.40, false, "Caja x24", false},
    {"Sardinas en tomate 170 g", "Víveres", 1.00, 30, 0.70, false, "", false},
    {"Leche en polvo 900 g", "Víveres", 9.50, 6, 7.80, false, "", false},
    {"Avena en hojuelas 400 g", "Víveres", 1.80, 14, 0, false, "", false},
    {"Harina de trigo 1 kg", "Víveres", 1.50, 16, 1.15, false, "", false},
    {"Lentejas 500 g", "Víveres", 1.20, 3, 0.90, false, "", false},
    {"Huevos", "Víveres", 0.20, 90, 0.15, false, "Cartón x30", false},
    {"Refresco de cola 2 L", "Bebidas", 2.00, 30, 1.45, true, "Caja x6", false},
    {"Agua mineral 1,5 L", "Bebidas", 0.90, 40, 0.55, true, "Paca x12", false},
    {"Malta 355 ml", "Bebidas", 0.80, 48, 0.55, true, "Caja x24", false},
    {"Jugo de naranja 1 L", "Bebidas", 2.10, 10, 0, true, "", false},
    {"Cerveza 355 ml", "Bebidas", 1.00, 72, 0.70, true, "Caja x36", false},
    {"Queso blanco duro", "Charcutería", 6.50, 8.5, 5.00, false, "", true},
    {"Jamón de pierna", "Charcutería", 9.00, 4.25, 7.10, true, "", true},
    {"Mortadela", "Charcutería", 5.00, 3.5, 0, true, "", true},
    {"Queso amarillo", "Charcutería", 10.00, 2.75, 8.20, true, "", true},
    {"Tomate", "Frutas y verduras", 1.80, 12.5, 1.20, false, "", true},
    {"Cebolla", "Frutas y verduras", 1.50, 10, 1.00, false, "", true},
    {"Papa", "Frutas y verduras", 1.20, 20, 0.80, false, "", true},
    {"Cambur", "Frutas y verduras", 1.10, 6.5, 0, false, "", true},
    {"Plátano", "Frutas y verduras", 1.00, 15, 0.65, false, "", true},
    {"Jabón en polvo 1 kg", "Limpieza", 3.50, 12, 2.60, true, "Caja x12", false},
    {"Cloro 1 L", "Limpieza", 1.20, 20, 0.80, true, "", false},
    {"Lavaplatos en crema 500 g", "Limpieza", 1.90, 9, 1.30, true, "", false},
    {"Suavizante 1 L", "Limpieza", 2.80, 5, 0, true, "", false},
    {"Papel higiénico x4", "Limpieza", 2.50, 18, 1.80, true, "Bulto x12", false},
    {"Jabón de baño 110 g", "Cuidado personal", 0.90, 24, 0.60, true, "", false},
    {"Crema dental 100 ml", "Cuidado personal", 1.60, 15, 1.10, true, "", false},
    {"Champú 400 ml", "Cuidado personal", 4.20, 6, 3.10, true, "", false},
    {"Desodorante en barra", "Cuidado personal", 2.80, 8, 0, true, "", false},
    {"Toallas sanitarias x10", "Cuidado personal", 2.10, 10, 1.50, true, "", false},
    {"Galletas de chocolate", "Chucherías", 0.60, 60, 0.40, true, "Caja x12", false},
    {"Chupeta", "Chucherías", 0.15, 150, 0.08, true, "Bolsa x50", false},
    {"Papitas 45 g", "Chucherías", 0.90, 30, 0.60, true, "", false},
    {"Chocolate con leche 30 g", "Chucherías", 1.00, 40, 0.70, true, "Caja x20", false},
    {"Chicle", "Chucherías", 0.10, 200, 0.05, true, "Caja x100", false},
    {"Pan campesino", "Panadería", 1.00, 15, 0.70, false, "", false},
    {"Pan canilla", "Panadería", 0.60, 25, 0.40, false, "", false},
    {"Pan de sándwich", "Panadería", 2.30, 8, 0, false, "", false},
    {"Torta de chocolate (porción)", "Panadería", 1.50, 0, 0.90, false, "", false},
    {"Recarga de gas doméstico", "Servicios", 5.00, -1, 0, false, "", false},
    {"Encomienda / delivery", "Servicios", 1.50, -1, 0, false, "", false},
    {"Pilas AA x2", "Varios", 1.80, 20, 1.20, true, "", false},
    {"Bombillo LED 9 W", "Varios", 2.50, 12, 1.70, true, "", false},
    {"Fósforos", "Varios", 0.20, 50, 0.10, true, "Paquete x10", false},
    {"Velas x4", "Varios", 1.30, 2, 0.90, true, "", false},
    {"Bolsa de hielo 2 kg", "Varios", 1.00, 10, 0.50, true, "", false},
};

// Goes through whole cents so the results round like real prices. For example, 1.20 dollars is 120
// cents; at 45 bolívares per dollar that is 5400 bolívar cents, returned as 54.00.
double bs(double usd) {
    return common::from_cents(common::bs_cents(common::to_cents(usd), kDemoRateUnits));
}

// Fields that depend on the row are added only when they apply, so a product without cost or pack
// sends no cost or presentation keys at all.
json::object product(const Item& item) {
    json::object p{{"nombre", item.nombre},
                   {"categoria", item.categoria},
                   {"precio_usd", item.usd},
                   {"precio_bs", bs(item.usd)},
                   {"tipo_fiscal", item.gravado ? "gravado" : "exento"},
                   {"alicuota_iva", item.gravado ? 16 : 0},
                   {"stock", item.stock < 0 ? json::value(nullptr) : json::value(item.stock)},
                   {"stock_minimo", item.stock < 0 ? json::value(nullptr) : json::value(item.by_weight ? 2.0 : 5.0)},
                   {"sold_by_weight", item.by_weight},
                   {"proveedor", item.costo > 0 ? "Distribuidora El Llanito" : ""}};
    // A negative stock marks a service, as for the gas refill and delivery rows: stock and minimum
    // stock go as null, and availability is 'service'.
    if (item.stock < 0) p["availability_mode"] = "service";
    // A zero cost sends no cost fields and an empty supplier, which leaves these products among
    // those without cost.
    if (item.costo > 0) {
        p["costo_usd"] = item.costo;
        p["costo_bs"] = bs(item.costo);
    }
    if (item.by_weight) p["weight_unit"] = "kg";
    const std::string pack = item.pack;
    if (!pack.empty()) {
        // The factor is the number after the 'x', so 'Bulto x20' gives 20; every pack name in
        // kItems has one.
        const auto factor = std::stoi(pack.substr(pack.find('x') + 1));
        // Buying the whole pack costs 5 % less than its units one by one.
        const double price = common::from_cents(common::mul_div_half_up(common::to_cents(item.usd) * factor, 95, 100));
        p["presentaciones"] = json::array{json::object{{"nombre", pack}, {"factor", factor}, {"precio_usd", price},
                                                       {"precio_bs", bs(price)}}};
    }
    return p;
}

// The counter runs from 2 to 7 and is taken modulo 5, so the six variants start with 2, 3, 4, 0, 1
// and 2 units, leaving one combination out of stock.
json::object tshirt() {
    json::array variants;
    int stock = 2;
    for (const auto* talla : {"S", "M", "L"}) {
        for (const auto* color : {"Blanco", "Negro"}) {
            variants.push_back(json::object{{"nombre", std::string(talla) + " / " + color},
                                            {"atributos", json::object{{"Talla", talla}, {"Color", color}}},
                                            {"stock", stock++ % 5}});
        }
    }
    return {{"nombre", "Franela básica"}, {"categoria", "Varios"}, {"precio_usd", 6.0}, {"precio_bs", bs(6.0)},
            {"costo_usd", 3.5}, {"costo_bs", bs(3.5)}, {"tipo_fiscal", "gravado"}, {"alicuota_iva", 16},
            {"variante_dimensiones", json::array{"Talla", "Color"}}, {"variantes", std::move(variants)}};
}

}  // namespace

// The owner's user and default organization are looked up by e-mail. An owner actor with a cookie
// credential is then built, so each service call carries the owner's permissions.
void seed_demo_catalogue(modules::Context& ctx, std::string_view email) {
    const auto [user_id, org_id] = ctx.db.read_value([&](db::Tx& tx) {
        const auto r = tx.query("SELECT _id, default_organization_id FROM users WHERE email = $1", {std::string(email)});
        return std::pair{r.rows.at(0).text(0), r.rows.at(0).text(1)};
    });
    const http::Actor owner{user_id, org_id, "owner", modules::auth::permissions_for("owner", {}), "", http::Credential::cookie};

    modules::almacenes::AlmacenesService warehouses(ctx);
    const auto deposito = warehouses.create(owner, json::object{{"nombre", "Depósito"},
                                                                {"descripcion", "Mercancía de reserva"},
                                                                {"direccion", "Trastienda"},
                                                                {"color", "#f59e0b"},
                                                                {"icon", "archive"}});
    // The first listed warehouse is used as the main one and is the source of every transfer
    // below.
    const auto main = warehouses.list(owner).at("warehouses").at(0).at("_id");

    modules::productos::ProductosService products(ctx);
    for (const auto& item : kItems) {
        const auto created = products.create(owner, product(item));
        // The shop keeps a reserve of its staples in the back.
        if (std::string(item.categoria) == "Víveres" && item.stock >= 24) {
            warehouses.transfer(owner, json::object{{"item_id", created.at("_id")},
                                                    {"from_warehouse_id", main},
                                                    {"to_warehouse_id", deposito.at("_id")},
                                                    {"cantidad", 12},
                                                    {"nota", "Reserva en el depósito"}});
        }
    }
    products.create(owner, tshirt());
}

}  // namespace negova::app
