/*
 * Pins down how read_product checks and reads a product body, how product_json answers it, and how
 * read_column_config checks a column configuration. Most bodies are built by laying a few members
 * over one valid product, so each refusal case differs from an accepted body only in what it
 * names. Each refusal is compared on both its field and its exact Spanish message. The round-trip
 * test feeds product_json's answer back into read_product, and the partial-write test passes a
 * stored record to show what a body that leaves members out keeps.
 */
#include "modules/productos/code_checks.hpp"
#include "modules/productos/column_config.hpp"
#include "modules/productos/product_record.hpp"

#include "common/validation.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace negova::modules::productos {
namespace {

namespace json = boost::json;

// Bad JSON or text that is not an object throws here, so a mistyped case fails the test rather
// than being read as an empty body.
json::object obj(std::string_view text) { return json::parse(text).as_object(); }

// Every case starts from this body. It passes every check, so a refusal can only come from the
// members a case lays over it.
const json::object kValid = obj(R"({"nombre": "Harina PAN", "precio_usd": 1.2, "precio_bs": 43.8, "stock": 10})");

// Copies kValid and overwrites or adds each member of `members`. For example, with(R"({"stock":
// -1})") is the valid body with stock -1 and the same name and prices.
json::object with(std::string_view members) {
    auto out = kValid;
    for (const auto& [k, v] : obj(members)) out[k] = v;
    return out;
}

// The refusal's field and message, or "" when the body is accepted.
std::pair<std::string, std::string> refusal(const json::object& body, const std::vector<CustomColumn>& columns = {}) {
    // No stored record is passed, so every body is read as a full create, not a partial update.
    try {
        read_product(body, nullptr, columns);
        // An accepted body gives the empty pair, which the cases below write as "", "".
        return {};
    } catch (const common::ValidationError& e) {
        return {e.field, e.what()};
    }
}

// The expected field shows which member an error is pinned to, even when a case sends two. For
// example, the IVA rate is refused only because tipo_fiscal is gravado, and the stock only because
// the mode keeps no inventory.
TEST(ProductRecord, RefusesWhatTheEditorRefusesNamingTheField) {
    const struct {
        std::string_view members, field, message;
    } cases[] = {
        {R"({"nombre": "  "})", "nombre", "El nombre es obligatorio"},
        {R"({"precio_usd": -1})", "precio_usd", "El precio en USD debe ser un número válido mayor o igual a 0"},
        {R"({"precio_bs": "diez"})", "precio_bs", "El precio en Bs debe ser un número válido mayor o igual a 0"},
        {R"({"costo_usd": -0.5})", "costo_usd", "El costo en USD debe ser un número válido"},
        {R"({"stock": 2.5})", "stock", "La cantidad en stock debe ser un número entero mayor o igual a 0"},
        {R"({"stock": -1})", "stock", "La cantidad en stock debe ser un número entero mayor o igual a 0"},
        {R"({"tipo_fiscal": "gravado", "alicuota_iva": 101})", "alicuota_iva",
         "La alícuota de IVA debe estar entre 0,01 y 100 para productos gravados"},
        {R"({"tipo_fiscal": "otro"})", "tipo_fiscal", "El tipo fiscal debe ser exento o gravado"},
        {R"({"availability_mode": "service", "stock": 3})", "stock",
         "Los modos de disponibilidad sin inventario no pueden tener unidades en stock"},
        {R"({"presentaciones": [{"nombre": "", "factor": 6, "precio_usd": 6, "precio_bs": 200}]})", "presentaciones",
         "Cada presentación debe tener un nombre"},
        {R"({"presentaciones": [{"nombre": "unidad", "factor": 6, "precio_usd": 6, "precio_bs": 200}]})", "presentaciones",
         "La presentación \"unidad\" está repetida"},
        {R"({"presentaciones": [{"nombre": "Caja", "factor": 1, "precio_usd": 6, "precio_bs": 200}, {"nombre": "Caja x6", "factor": 1, "precio_usd": 6, "precio_bs": 200}]})",
         "presentaciones", "La presentación \"Caja x6\" debe tener factor entero mayor a 1"},
        {R"({"presentaciones": [{"nombre": "Caja", "factor": 6, "precio_usd": 0, "precio_bs": 200}]})", "presentaciones",
         "La presentación \"Caja\" debe tener un precio USD válido"},
        {R"({"presentaciones": [{"nombre": "Caja", "factor": 6, "precio_usd": 6, "precio_bs": 200, "barcode_externo": "75 91"}, {"nombre": "Bulto", "factor": 24, "precio_usd": 20, "precio_bs": 700, "barcode_externo": "7591"}]})",
         "presentaciones", "La presentación \"Bulto\" repite un código ya usado en este producto"},
        {R"({"variantes": [{"id": "a", "nombre": "S", "stock": 1}, {"id": "b", "nombre": "s", "stock": 1}]})", "variantes",
         "La variante \"s\" está repetida"},
        {R"({"variantes": [{"id": "a", "nombre": "", "stock": 1}]})", "variantes", "Cada variante debe tener un nombre"},
        {R"({"imagenes": ["javascript:alert"]})", "imagenes", "Cada imagen debe ser una dirección http o https"},
        {R"({"imagenes": ["https://a/1","https://a/2","https://a/3","https://a/4","https://a/5","https://a/6"]})", "imagenes",
         "Se admiten como máximo 5 imágenes por producto"},
        {R"({"fecha_compra": "16/12/2026"})", "fecha_compra", "La fecha de compra debe tener el formato AAAA-MM-DD"},
        {R"({"precios_adicionales": [{"nombre": "Mayor", "precio_usd": 0, "precio_bs": 0}]})", "precios_adicionales",
         "El precio adicional \"Mayor\" debe tener un precio mayor a 0"},
    };
    // EXPECT rather than ASSERT, so one run reports every case that drifts, each tagged with the
    // members it sent.
    for (const auto& c : cases) {
        const auto [field, message] = refusal(with(c.members));
        EXPECT_EQ(field, c.field) << c.members;
        EXPECT_EQ(message, c.message) << c.members;
    }
    // A product sold by weight takes the fractional stock that the `stock: 2.5` case refuses for a
    // unit product.
    EXPECT_EQ(refusal(with(R"({"sold_by_weight": true, "stock": 2.375})")).first, "");
}

// Each check follows the column's declared type, so the same kind of string is a barcode under
// `ean`, a URL under `web` and a number under `peso`. The cases expect numeric codes of 8, 12 and
// 13 digits to pass, a 13-digit code with a wrong check digit and a 7-digit code to be refused,
// and a code with letters and a dash to pass.
TEST(ProductRecord, ChecksCustomColumnValuesByType) {
    const std::vector<CustomColumn> columns = {{"ean", "barcode"}, {"web", "url"}, {"peso", "number"}};
    const struct {
        std::string_view members, field, message;
    } cases[] = {
        {R"({"ean": "7591234567123"})", "ean", "Dígito verificador incorrecto para EAN-13. Revisa el código escaneado."},
        {R"({"ean": "7591234567122"})", "", ""},
        {R"({"ean": "75912345"})", "", ""},
        {R"({"ean": "012345678905"})", "", ""},
        {R"({"ean": "ABC-123"})", "", ""},
        {R"({"ean": "1234567"})", "ean",
         "Código numérico inválido: debe tener 8 dígitos (EAN-8), 12 (UPC-A) o 13 (EAN-13). Tiene 7."},
        {R"({"web": "javascript:alert"})", "web", "URL inválida. Debe comenzar con https:// o http://"},
        {R"({"web": "https://negova.example/ficha"})", "", ""},
        {R"({"peso": "doce"})", "peso", "Debe ser un número válido"},
    };
    // An empty expected field means read_product must accept the value.
    for (const auto& c : cases) {
        const auto [field, message] = refusal(with(c.members), columns);
        EXPECT_EQ(field, c.field) << c.members;
        EXPECT_EQ(message, c.message) << c.members;
    }
}

// The answer must carry each price both flat and nested. Reading that answer back must reproduce
// it byte for byte, which needs the nested `precio` and `costo` members to be ignored when read.
TEST(ProductRecord, AnswersBothPriceShapesAndReadsItsOwnAnswerBack) {
    const auto body = with(R"({"precio_usd": 1.005, "costo_usd": 0.1234567, "costo_bs": 4.5, "categoria": "Víveres",
        "presentaciones": [{"id": "caja", "nombre": "Caja x12", "factor": 12, "precio_usd": 13.5, "precio_bs": 492.75, "stock_propio": 3}],
        "precios_adicionales": [{"nombre": "Mayor", "precio_usd": 1.1}], "alicuota_iva": 16, "tipo_fiscal": "gravado"})");
    const auto first = read_product(body, nullptr, {});
    // The meta is fixed, so the two serialized answers compared below can differ only through the
    // record.
    const auto answer = product_json(first, {"p1", "t0", "t1"});
    // The double nearest 1.005 lies just below it, so rounding the double would give 1.00. The
    // expected 1.01 shows rounding is done half up on the decimal as sent.
    EXPECT_EQ(answer.at("precio_usd").as_double(), 1.01);  // half up on the decimal that was sent
    EXPECT_EQ(answer.at("precio").at("usd").as_double(), 1.01);
    // Costs keep six decimals (micros): 0.1234567 rounds to 0.123457.
    EXPECT_EQ(answer.at("costo").at("$").as_double(), 0.123457);
    EXPECT_EQ(answer.at("costo_bs").as_double(), 4.5);
    // Only Caja was sent; a base pack with id "unidad" comes first. That base pack is also why the
    // repeated-"unidad" case above is refused.
    EXPECT_EQ(answer.at("presentaciones").as_array().size(), 2u);
    EXPECT_EQ(answer.at("presentaciones").at(0).at("id"), "unidad");
    EXPECT_EQ(answer.at("presentaciones").at(1).at("stock_propio").as_int64(), 3);

    // The second pass reads the whole answer as a body, with its read-only and nested members
    // included.
    const auto again = product_json(read_product(answer, nullptr, {}), {"p1", "t0", "t1"});
    EXPECT_EQ(json::serialize(again), json::serialize(answer));
}

TEST(ProductRecord, APartialWriteKeepsWhatItDoesNotSend) {
    auto stored = read_product(with(R"({"stock": 7, "proveedor": "Polar", "variantes": [
        {"id": "v1", "nombre": "S", "stock": 2}, {"id": "v2", "nombre": "M", "stock": 3}]})"), nullptr, {});
    // Set directly, because read_product refuses a negative stock. A partial write that does not
    // send stock must keep even a value the reader would refuse.
    stored.stock_milli = -2000;  // an offline sale left it below zero

    const auto prices = read_product(obj(R"({"precio_usd": 2, "precio_bs": 73})"), &stored, {});
    EXPECT_EQ(prices.precio_usd_cents, 200);
    EXPECT_EQ(prices.stock_milli, -2000);
    EXPECT_EQ(prices.doc.at("proveedor"), "Polar");
    EXPECT_EQ(prices.variantes.size(), 2u);
    // No presentaciones were sent, yet the base pack's answered price follows the new product
    // price of 2.
    EXPECT_EQ(prices.presentaciones.front().doc.at("precio_usd").as_double(), 2);  // the base pack follows

    // A variant left out of a sent list stays, inactive, with nothing to sell.
    const auto one_left = read_product(obj(R"({"variantes": [{"id": "v1", "nombre": "S", "stock": 2}]})"), &stored, {});
    // ASSERT, because the checks below index the second entry.
    ASSERT_EQ(one_left.variantes.size(), 2u);
    EXPECT_FALSE(one_left.variantes[1].activa);
    // The left-out variant's stock is zeroed, while its doc still carries its name.
    EXPECT_EQ(one_left.variantes[1].stock_milli, 0);
    EXPECT_EQ(one_left.variantes[1].doc.at("nombre"), "M");
}

// A name is refused when it matches a preset column or a reserved member, or when it has anything
// besides lowercase letters, digits and _. The last case only has to fail the character rule.
TEST(ColumnConfig, RefusesNamesThatWouldClashOrBreak) {
    const struct {
        std::string_view name, message;
    } cases[] = {
        {"precio", "\"precio\" ya es una columna preestablecida"},
        {"qr", "\"qr\" ya es una columna preestablecida"},
        {"proveedor", "\"proveedor\" es un nombre reservado"},
        {"stock_minimo", "\"stock_minimo\" es un nombre reservado"},
        {"precio_usd", "\"precio_usd\" es un nombre reservado"},
        {"Talla", "\"Talla\" solo puede tener letras minúsculas, números y _"},
        {"a b", "\"a b\" solo puede tener letras minúsculas, números y _"},
        {"x') OR 1=1 --", "\"x') OR 1=1 --\" solo puede tener letras minúsculas, números y _"},
    };
    for (const auto& c : cases) {
        // Each name is sent as the only custom column, checked against the default configuration.
        json::object body{{"custom_columns", json::array{json::object{{"name", c.name}, {"type", "string"}}}}};
        try {
            read_column_config(body, default_column_config());
            // Reached only when read_column_config returned instead of throwing.
            ADD_FAILURE() << c.name << " accepted";
        } catch (const common::ValidationError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The same name twice in one list is refused, even with different types.
    const auto dup = obj(R"({"custom_columns": [{"name": "talla", "type": "string"}, {"name": "talla", "type": "number"}]})");
    EXPECT_THROW(read_column_config(dup, default_column_config()), common::ValidationError);
    // Hiding `precio` is refused, while hiding `qr` is accepted below.
    EXPECT_THROW(read_column_config(obj(R"({"hidden_columns": ["precio"]})"), default_column_config()), common::ValidationError);

    const auto saved = read_column_config(obj(R"({"custom_columns": [{"name": "talla", "type": "string"}],
        "column_order": ["precio", "nombre"], "hidden_columns": ["qr"]})"), default_column_config());
    EXPECT_EQ(saved.column_order.front(), "precio");
    // column_order named only two columns, yet it comes back with seven entries.
    EXPECT_EQ(saved.column_order.size(), 7u);  // the presets left out come back in their place
    // The saved config is passed as the previous one, and changing talla's type from string to
    // number is refused against it.
    EXPECT_THROW(read_column_config(obj(R"({"custom_columns": [{"name": "talla", "type": "number"}]})"), saved),
                 common::ValidationError);
}

}  // namespace
}  // namespace negova::modules::productos
