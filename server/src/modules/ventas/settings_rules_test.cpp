#include "modules/ventas/settings_rules.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;

json::object merged(const std::string& body, json::object doc = {}) {
    merge_settings(doc, json::parse(body).as_object(), [](std::string_view id) { return id == "almacen-propio"; });
    return doc;
}

TEST(SalesSettingsRules, AcceptedMembersAreStoredNormalised) {
    struct Case {
        const char* body;
        const char* key;
        const char* stored;
    };
    const Case cases[] = {
        // Whatever is not a number saves the general rate.
        {R"({"iva_default_pct": "12"})", "iva_default_pct", "16"},
        {R"({"iva_default_pct": null})", "iva_default_pct", "16"},
        {R"({"iva_default_pct": true})", "iva_default_pct", "16"},
        {R"({"iva_default_pct": 8})", "iva_default_pct", "8"},
        {R"({"iva_default_pct": 0.01})", "iva_default_pct", "1E-2"},
        {R"({"iva_default_pct": 12.345})", "iva_default_pct", "1.235E1"},
        // An own rate of 0, empty or not a number turns the own rate off.
        {R"({"tasa_personalizada": {"valor": 0, "nombre": "Mía"}})", "tasa_personalizada", "null"},
        {R"({"tasa_personalizada": {"valor": "", "nombre": "Mía"}})", "tasa_personalizada", "null"},
        {R"({"tasa_personalizada": {"valor": "40", "nombre": "Mía"}})", "tasa_personalizada", "null"},
        {R"({"tasa_personalizada": {"nombre": "Mía"}})", "tasa_personalizada", "null"},
        {R"({"tasa_personalizada": {"valor": 40.123456, "nombre": "  "}})", "tasa_personalizada",
         R"({"valor":4.01235E1,"nombre":"Mi Tasa"})"},
        {R"({"tasa_personalizada": {"valor": 41, "nombre": " Dólar del barrio "}})", "tasa_personalizada",
         R"({"valor":4.1E1,"nombre":"Dólar del barrio"})"},
        // Each method once, in the screens' order.
        {R"({"metodos_pago_habilitados": ["zelle", "efectivo", "zelle"]})", "metodos_pago_habilitados",
         R"(["efectivo","zelle"])"},
        // Known history metrics only, each once, the first four.
        {R"({"metricas_activas": ["total_mes", "inventada", "total_mes", 7, "cantidad_hoy", "total_hoy",
                                   "total_general", "total_semana"]})",
         "metricas_activas", R"(["total_mes","cantidad_hoy","total_hoy","total_general"])"},
        // The panel's ids are the panel's: any id of that shape.
        {R"({"metricas_panel": ["roi_mes", "No Es Id", "proyeccion_mes"]})", "metricas_panel",
         R"(["roi_mes","proyeccion_mes"])"},
        {R"({"warehouse_id": ""})", "warehouse_id", "null"},
        {R"({"warehouse_id": "almacen-propio"})", "warehouse_id", R"("almacen-propio")"},
        {R"({"custom_sale_fields": null})", "custom_sale_fields", "[]"},
        // Names and options trimmed, empty options dropped, flags filled, other members kept.
        {R"({"custom_sale_fields": [{"id": "n_de_orden_1734420000000", "nombre": " N° de orden ", "tipo": "selector",
                                     "opciones": [" A ", "", "B"], "requerido": true, "orden": 1}]})",
         "custom_sale_fields",
         R"([{"id":"n_de_orden_1734420000000","nombre":"N° de orden","tipo":"selector","opciones":["A","B"],)"
         R"("requerido":true,"orden":1,"recordar_cliente":false}])"},
        // Only a selector keeps options; a field without a type is free text.
        {R"({"custom_sale_fields": [{"id": "_1734420000000", "nombre": "¿?", "opciones": ["A"]}]})",
         "custom_sale_fields",
         R"([{"id":"_1734420000000","nombre":"¿?","tipo":"texto","requerido":false,"recordar_cliente":false}])"},
    };
    for (const auto& c : cases) {
        const auto doc = merged(c.body);
        EXPECT_EQ(json::serialize(doc.at(c.key)), c.stored) << c.body;
    }
}

TEST(SalesSettingsRules, AChangeKeepsWhatItDoesNotSend) {
    auto doc = merged(R"({"business_mode": "no_inventory", "club_config": {"puntos": 2}, "pdf_config": {"show_tasa": false}})");
    doc = merged(R"({"tasa_preferida": "euro", "pdf_config": {"show_membrete": false}, "_id": "x", "org_id": "y",
                     "mi_ajuste": [1, "dos"]})",
                 doc);
    EXPECT_EQ(json::serialize(doc), R"({"business_mode":"no_inventory","club_config":{"puntos":2},)"
                                    R"("pdf_config":{"show_tasa":false,"show_membrete":false},"tasa_preferida":"euro",)"
                                    R"("mi_ajuste":[1,"dos"]})");

    // The defaults fill what was never saved, PDF options included.
    fill_defaults(doc);
    EXPECT_EQ(doc.at("business_mode"), "no_inventory");
    EXPECT_EQ(doc.at("hora_formato"), "12h");
    EXPECT_EQ(json::serialize(doc.at("pdf_config")),
              R"({"show_tasa":false,"show_membrete":false,"show_item_num":true,"show_subtotal":true,)"
              R"("show_iva_col":true,"show_total_bs":true,"show_base_iva_rows":true})");
}

}  // namespace
}  // namespace negova::modules::ventas
