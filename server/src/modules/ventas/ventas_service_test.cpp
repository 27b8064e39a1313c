/*
 * Tests the sales settings service and its route on both databases. A fixture creates two
 * businesses, and the tests seed cash history for each. They check the defaults, merges that keep
 * unsent members, and refusals that change nothing. They also check that switching cash control
 * off purges only the caller's history. The route tests send requests through the dispatcher as
 * each role to check who may change the settings.
 */
#include "modules/ventas/ventas_service.hpp"

#include "common/validation.hpp"
#include "db/test_store.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/cajas/cash_history.hpp"
#include "modules/cajas/cash_testing.hpp"
#include "modules/ventas/ventas_testing.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace negova::modules::ventas {
namespace {

namespace json = boost::json;
using auth::testing::RecordingMailer;
using cajas::testing::history_rows;
using cajas::testing::insert_movement;
using cajas::testing::insert_session;

// Parses JSON text that must be an object; other text throws.
json::object obj(std::string_view text) { return json::parse(text).as_object(); }

class VentasServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // When the store gives no database, nothing else is set up.
        if (!db) return;
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        // Two separate businesses, so each test can check that one organization's changes leave
        // the other's alone.
        owner = auth::testing::owner_of_new_business(*ctx, mailer, "ana@negova.example");
        stranger = auth::testing::owner_of_new_business(*ctx, mailer, "otra@negova.example");
    }

    // A new service on the shared context for each call, acting as the owner.
    json::object config() { return VentasService(*ctx).config(owner); }
    json::object update(std::string_view body) { return VentasService(*ctx).update_config(owner, obj(body)); }

    std::string main_warehouse(const http::Actor& of) {
        return db->read_value([&](db::Tx& tx) {
            // The first warehouse row of the organization; `at(0)` throws when it has none.
            return tx.query("SELECT _id FROM almacenes WHERE org_id = $1", {of.org_id}).rows.at(0).text(0);
        });
    }
    // Two sessions and a movement for each organization.
    void open_cash_history() {
        // Each organization gets two sessions and one movement: 3 rows, the count the tests
        // expect.
        db->write([&](db::Tx& tx) {
            for (const auto* who : {&owner, &stranger}) {
                insert_session(tx, who->org_id, "", "2026-12-15T22:00:00.000Z");
                // The inner insert_session gives the session id that the movement is attached to.
                insert_movement(tx, who->org_id, insert_session(tx, who->org_id, ""), "egreso");
            }
        });
    }
    std::int64_t cash_rows(const http::Actor& of) {
        return db->read_value([&](db::Tx& tx) { return history_rows(tx, of.org_id); });
    }

    RecordingMailer mailer;
    std::optional<Context> ctx;
    http::Actor owner, stranger;
};

// A fresh organization has no stored record, so every member shown comes from the defaults.
TEST_P(VentasServiceTest, AFreshOrganizationReadsTheDefaults) {
    EXPECT_EQ(config(), obj(R"({
        "warehouse_id": null, "business_mode": "inventory", "tasa_preferida": "oficial", "tasa_personalizada": null,
        "allow_bs_rounding": false, "presentacion_bulto_default": false, "iva_default_pct": 16,
        "control_caja_enabled": false, "ventas_fiadas": false, "ventas_en_cuotas": false,
        "metodos_pago_habilitados": ["efectivo", "efectivo_bs", "pago_movil", "transferencia", "debito", "credito",
                                     "cashea", "biopago", "zelle", "binance", "otro"],
        "custom_sale_fields": [], "sale_images_enabled": false, "notas_venta_enabled": false, "modo_lector": false,
        "mostrar_fotos_tabla": false, "hora_formato": "12h",
        "metricas_activas": ["cantidad_hoy", "total_mes", "total_general", "ticket_promedio_mes"],
        "metricas_panel": ["total_mes", "ticket_promedio_mes", "clientes_unicos_mes", "proyeccion_mes"],
        "pdf_config": {"show_membrete": true, "show_item_num": true, "show_subtotal": true, "show_iva_col": true,
                       "show_tasa": true, "show_total_bs": true, "show_base_iva_rows": true}})"));
}

TEST_P(VentasServiceTest, WritersOfOneMemberKeepTheRest) {
    const auto warehouse = main_warehouse(owner);
    // Unknown members such as club_config and campo_nuevo are kept as sent. The test expects
    // iva_default_pct to read 16 afterwards, even though this body sends a string for it.
    update(R"({"business_mode": "no_inventory", "warehouse_id": ")" + warehouse +
           R"(", "club_config": {"puntos_por_dolar": 1}, "campo_nuevo": {"a": [1, 2]}, "iva_default_pct": "x"})");
    update(R"({"tasa_preferida": "paralelo"})");
    // Each call sends one member; the earlier members must survive the later merges.
    const auto answer = update(R"({"metricas_panel": ["roi_mes", "hora_pico"]})");

    EXPECT_EQ(answer, config());
    EXPECT_EQ(answer.at("business_mode"), "no_inventory");
    EXPECT_EQ(answer.at("warehouse_id"), warehouse.c_str());
    EXPECT_EQ(answer.at("tasa_preferida"), "paralelo");
    // The string "x" did not replace the value; the answer shows 16.
    EXPECT_EQ(answer.at("iva_default_pct"), 16);
    EXPECT_EQ(json::serialize(answer.at("metricas_panel")), R"(["roi_mes","hora_pico"])");
    EXPECT_EQ(json::serialize(answer.at("club_config")), R"({"puntos_por_dolar":1})");
    EXPECT_EQ(json::serialize(answer.at("campo_nuevo")), R"({"a":[1,2]})");
    // The payment method list was never sent, so it keeps its 11 defaults.
    EXPECT_EQ(answer.at("metodos_pago_habilitados").as_array().size(), 11u);
    // Each organization has its own record.
    EXPECT_EQ(VentasService(*ctx).config(stranger).at("business_mode"), "inventory");
}

TEST_P(VentasServiceTest, OneInvalidMemberRefusesTheWholeChange) {
    // Cash control starts on, so a switch-off in any of the cases below would purge the history if
    // the refusal did not stop the save.
    update(R"({"control_caja_enabled": true, "business_mode": "no_inventory"})");
    open_cash_history();
    const auto before = config();
    // Builds one custom field object; `extra` is spliced in before the closing brace.
    const auto field = [](const std::string& id, const std::string& nombre = "Orden", const std::string& extra = {}) {
        return R"({"id": ")" + id + R"(", "nombre": ")" + nombre + "\"" + extra + "}";
    };
    std::string eleven;
    // Eleven well-formed fields, orden_0 to orden_10, one over the limit of 10.
    for (int i = 0; i < 11; ++i) eleven += (i ? "," : "") + field("orden_" + std::to_string(i));
    const auto fields = [](const std::string& list) { return R"("custom_sale_fields": [)" + list + "]"; };

    struct Case {
        std::string member;
        std::string field;
        std::string message = {};  // checked when given
    };
    // Each case is one invalid member and the field that the refusal must name. The texts cover
    // empty or unknown lists, out-of-range IVA, bad custom field ids, names, types and duplicates,
    // wrong types, another organization's warehouse, and an oversized record, which is refused
    // under "configuracion".
    const Case cases[] = {
        {R"("metodos_pago_habilitados": [])", "metodos_pago_habilitados", "Debe quedar al menos un método habilitado."},
        {R"("metodos_pago_habilitados": ["efectivo", "bitcoin"])", "metodos_pago_habilitados",
         "Método de pago desconocido: bitcoin"},
        {R"("metodos_pago_habilitados": "efectivo")", "metodos_pago_habilitados"},
        {R"("iva_default_pct": 0)", "iva_default_pct", "La alícuota general de IVA debe estar entre 0,01 y 100"},
        {R"("iva_default_pct": 0.004)", "iva_default_pct"},
        {R"("iva_default_pct": 100.5)", "iva_default_pct"},
        {R"("iva_default_pct": -16)", "iva_default_pct"},
        {fields(eleven), "custom_sale_fields", "Puedes agregar hasta 10 campos personalizados"},
        {fields(field("Orden_1")), "custom_sale_fields"},
        {fields(field("orden")), "custom_sale_fields"},
        {fields(field("orden_1", "  ")), "custom_sale_fields"},
        {fields(field("orden_1", std::string(61, 'x'))), "custom_sale_fields"},
        {fields(field("orden_1", "Orden", R"(, "tipo": "lista")")), "custom_sale_fields"},
        {fields(field("orden_1", "Orden", R"(, "tipo": "selector", "opciones": [1])")), "custom_sale_fields"},
        {fields(field("orden_1", "Orden", R"(, "requerido": "si")")), "custom_sale_fields"},
        {fields(field("orden_1") + "," + field("orden_1")), "custom_sale_fields"},
        {R"("custom_sale_fields": {})", "custom_sale_fields"},
        {R"("tasa_personalizada": {"valor": -1, "nombre": "Mía"})", "tasa_personalizada"},
        {R"("tasa_personalizada": {"valor": 40, "nombre": ")" + std::string(51, 'x') + "\"}", "tasa_personalizada"},
        {R"("tasa_personalizada": 40)", "tasa_personalizada"},
        {R"("business_mode": "mixto")", "business_mode", "Selecciona el modo operativo de tu negocio"},
        {R"("business_mode": null)", "business_mode"},
        {R"("tasa_preferida": "bitcoin")", "tasa_preferida"},
        {R"("hora_formato": "36h")", "hora_formato"},
        {R"("warehouse_id": ")" + main_warehouse(stranger) + "\"", "warehouse_id"},
        {R"("warehouse_id": 5)", "warehouse_id"},
        {R"("sale_images_enabled": "true")", "sale_images_enabled"},
        {R"("modo_lector": null)", "modo_lector"},
        {R"("notas_venta_enabled": 0)", "notas_venta_enabled"},
        {R"("metricas_activas": [])", "metricas_activas", "Selecciona al menos una métrica en cada vista"},
        {R"("metricas_activas": ["inventada"])", "metricas_activas"},
        {R"("metricas_panel": "total_mes")", "metricas_panel"},
        {R"("pdf_config": {"show_tasa": "no"})", "pdf_config"},
        {R"("pdf_config": true)", "pdf_config"},
        {R"("notas": ")" + std::string(64 * 1024, 'x') + "\"", "configuracion"},
    };
    for (const auto& c : cases) {
        // Only the first 120 characters are shown in failure messages, because the last case is 64
        // KiB.
        const auto shown = c.member.substr(0, 120);
        // Sent beside valid members and a switch-off of cash control: none of them may happen.
        try {
            // Cash control off and ventas_fiadas true are both valid; neither may be applied when
            // the third member is refused.
            update(R"({"control_caja_enabled": false, "ventas_fiadas": true, )" + c.member + "}");
            // Reached only when no exception was thrown. An exception of another type fails the
            // test.
            ADD_FAILURE() << "accepted: " << shown;
        } catch (const common::ValidationError& e) {
            EXPECT_EQ(e.field, c.field) << shown;
            if (!c.message.empty()) {
                EXPECT_EQ(e.what(), c.message) << shown;
            }
        }
    }
    // After every refusal the record equals the one read before the loop.
    EXPECT_EQ(config(), before);
    // The switch-offs were refused, so all 3 cash rows remain.
    EXPECT_EQ(cash_rows(owner), 3);
}

TEST_P(VentasServiceTest, SwitchingCashControlOffDeletesOnlyThisOrganizationsHistory) {
    struct Case {
        const char* what;
        const char* stored;  // the record before, "" for none
        const char* body;
        bool purged;
    };
    // Only a stored true followed by an explicit false purges. An omitted member, true kept true,
    // false sent false, or no record at all keeps the history.
    const Case cases[] = {
        {"stored on, switched off", R"({"control_caja_enabled": true})", R"({"control_caja_enabled": false})", true},
        {"stored on, member not sent", R"({"control_caja_enabled": true})", R"({"business_mode": "inventory"})", false},
        {"stored on, kept on", R"({"control_caja_enabled": true})", R"({"control_caja_enabled": true})", false},
        {"stored off, sent off", R"({"control_caja_enabled": false})", R"({"control_caja_enabled": false})", false},
        {"never saved, sent off", "", R"({"control_caja_enabled": false})", false},
    };
    for (const auto& c : cases) {
        // Resets both organizations' history and removes the owner's record, so each case starts
        // alone and "never saved" has no stored row.
        db->write([&](db::Tx& tx) {
            cajas::purge_history(tx, owner.org_id);
            cajas::purge_history(tx, stranger.org_id);
            tx.execute("DELETE FROM ventas_config WHERE org_id = $1", {owner.org_id});
        });
        // An empty `stored` leaves the organization with no record.
        if (*c.stored) update(c.stored);
        // Seeded after the stored value is set, so the only update that can purge is the one under
        // test.
        open_cash_history();
        update(c.body);
        EXPECT_EQ(cash_rows(owner), c.purged ? 0 : 3) << c.what;
        // The other organization keeps its 3 rows in every case.
        EXPECT_EQ(cash_rows(stranger), 3) << c.what;
    }
    // The last case leaves cash control off.
    EXPECT_EQ(config().at("control_caja_enabled"), false);
}

// ---- The route, through the dispatcher: the role decides.

class VentasRoutesTest : public VentasServiceTest {
protected:
    std::pair<int, json::value> call(http::Verb verb, const std::string& role, const std::string& body = {}) {
        // Sends the request to the settings path under the owner's organization as `role`.
        return testing::call_route(*ctx, owner.org_id, verb, role, "/ventas/configuracion", body);
    }
};

TEST_P(VentasRoutesTest, ChangingTheSettingsNeedsSalesUpdate) {
    struct Case {
        std::string role;
        int status;
    };
    // In this order: the refused callers come before anyone changes the record.
    const Case cases[] = {{"", 401}, {"employee", 403}, {"viewer", 403}, {"admin", 200}, {"owner", 200}};
    for (const auto& c : cases) {
        // An empty role sends no Authorization header, which gives 401.
        const auto [status, answer] = call(http::Verb::put, c.role, R"({"ventas_fiadas": true})");
        EXPECT_EQ(status, c.status) << c.role;
        // Successful and refused answers both carry a message string.
        EXPECT_TRUE(answer.at("message").is_string()) << c.role;
        // The stored flag reads true exactly from the first 200 on.
        EXPECT_EQ(config().at("ventas_fiadas"), c.status == 200) << c.role;
    }
    const auto [status, answer] = call(http::Verb::put, "owner", R"({"hora_formato": "24h"})");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer.at("data").at("hora_formato"), "24h");
    // The earlier change survives the merge of a body that only sets hora_formato.
    EXPECT_EQ(answer.at("data").at("ventas_fiadas"), true);
    const auto [refused, why] = call(http::Verb::put, "owner", R"({"iva_default_pct": 101})");
    // 101 is above the IVA range, so the route answers 422 and names the field.
    EXPECT_EQ(refused, 422);
    EXPECT_EQ(why.at("data").at("field"), "iva_default_pct");
    // Every member reads it.
    const auto [read, record] = call(http::Verb::get, "employee");
    EXPECT_EQ(read, 200);
    EXPECT_EQ(record.at("data").at("hora_formato"), "24h");
}

// Instantiates the parameterized tests of each fixture.
NEGOVA_ON_BOTH_DATABASES(VentasServiceTest);
NEGOVA_ON_BOTH_DATABASES(VentasRoutesTest);

}  // namespace
}  // namespace negova::modules::ventas
