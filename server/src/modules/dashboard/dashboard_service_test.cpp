/*
 * Exercises DashboardService on a live store through the sales fixture, once per database kind by
 * NEGOVA_ON_BOTH_DATABASES. Sales are made through VentasService and products through the
 * fixture's product helper, so the summary and the alerts read what the real sale and catalogue
 * paths wrote. The fixture gives the owner a session row so switch_org has something to move.
 * Helpers flatten the alert answer into name-to-level pairs, copy the owner under another role,
 * and read the organization stored on that session.
 */
#include "modules/dashboard/dashboard_service.hpp"

#include "http/errors.hpp"
#include "http/testing/status_of.hpp"
#include "modules/almacenes/almacenes_service.hpp"
#include "modules/auth/sessions.hpp"
#include "modules/organization/organization_service.hpp"
#include "modules/ventas/ventas_testing.hpp"

#include <gtest/gtest.h>

#include <map>

namespace negova::modules::dashboard {
namespace {

namespace json = boost::json;
using http::testing::status_of;
using ventas::testing::line;
using ventas::testing::obj;
using ventas::testing::sale;

class DashboardServiceTest : public ventas::testing::SaleTest {
protected:
    // The base setup runs first; the session made here is kept on owner.session_id, which
    // session_org later queries.
    void SetUp() override {
        SaleTest::SetUp();
        auth::SessionStart start;
        start.user_id = owner.user_id;
        owner.session_id = auth::create_session(*db, start).session_id;
    }

    // A fresh service per call, all sharing the fixture's context and so the same store.
    DashboardService dashboard() { return DashboardService(*ctx); }

    // Each product in alert: name → level.
    std::map<std::string, std::string> levels(const json::object& answer) {
        std::map<std::string, std::string> out;
        // Products of every warehouse land in one map, so a name appearing in two warehouses would
        // keep only the last level seen.
        for (const auto& w : answer.at("by_warehouse").as_array()) {
            for (const auto& p : w.at("productos").as_array()) {
                out[std::string(p.at("nombre").as_string())] = std::string(p.at("nivel").as_string());
            }
        }
        return out;
    }

    // Only the role changes: same person, organization and session, so refusals depend on the role
    // alone.
    http::Actor as_role(const std::string& role) {
        auto actor = owner;
        actor.role = role;
        return actor;
    }

    std::string session_org() {
        return db->read_value([&](db::Tx& tx) {
            return tx.query("SELECT org_id FROM sessions WHERE _id = $1", {owner.session_id}).rows.at(0).text(0);
        });
    }
};

// Caracas runs four hours behind UTC, so a Caracas day starts at 04:00Z. At 15:00Z on the 10th the
// day holds the 12.5 and 7.25 sales: 2 sales and 19.75 dollars. The service counts as a product,
// but neither product is in alert: Harina stays far above the minimum of 10 after four units sold,
// and the service keeps no count.
TEST_P(DashboardServiceTest, TodaysSalesAreCountedByTheCaracasDay) {
    const auto harina = product(R"({"nombre": "Harina", "precio_usd": 10, "precio_bs": 400, "stock": 100})");
    product(R"({"nombre": "Servicio", "precio_usd": 5, "precio_bs": 200, "availability_mode": "service"})");
    const auto sell_at = [&](std::string_view iso, double usd) {
        ventas::VentasService(*ctx).create(owner, sale({line(harina, 1, usd)}, usd), ventas::testing::kBase,
                                           common::parse_iso8601(iso));
    };
    sell_at("2026-03-10T03:59:00Z", 10);  // 23:59 of March 9 in Caracas
    sell_at("2026-03-10T04:00:00Z", 12.5);
    sell_at("2026-03-11T02:00:00Z", 7.25);  // 22:00 of March 10 in Caracas
    sell_at("2026-03-11T04:00:00Z", 3);     // March 11

    const auto stats = dashboard().home(owner, common::parse_iso8601("2026-03-10T15:00:00Z")).at("stats");
    EXPECT_EQ(stats.at("ventas_hoy_count"), 2);
    EXPECT_EQ(stats.at("ventas_hoy_monto").to_number<double>(), 19.75);
    EXPECT_EQ(stats.at("productos_count"), 2);
    EXPECT_EQ(stats.at("alertas_stock_count"), 0);

    // One second before 04:00Z it is still the 9th in Caracas, so only the 23:59 sale of 10
    // counts.
    const auto previous = dashboard().home(owner, common::parse_iso8601("2026-03-10T03:59:59Z")).at("stats");
    EXPECT_EQ(previous.at("ventas_hoy_count"), 1);
    EXPECT_EQ(previous.at("ventas_hoy_monto").to_number<double>(), 10);
}

TEST_P(DashboardServiceTest, SummaryCarriesTheSessionRecordAndTheAlertTotal) {
    // With the default minimum of 10, Arroz at 2 is in alert and Pasta at 50 is not, hence a total
    // of 1.
    product(R"({"nombre": "Arroz", "precio_usd": 1, "precio_bs": 40, "stock": 2})");
    product(R"({"nombre": "Pasta", "precio_usd": 1, "precio_bs": 40, "stock": 50})");
    const auto home = dashboard().home(owner);
    EXPECT_EQ(home.at("user").at("default_organization_id"), owner.org_id.c_str());
    EXPECT_EQ(home.at("organization").at("_id"), owner.org_id.c_str());
    const auto& orgs = home.at("organizations").as_array();
    ASSERT_EQ(orgs.size(), 1u);
    EXPECT_TRUE(orgs[0].at("modules").is_array());
    // The summary's count must equal the alerts' own total, not a separate computation that could
    // drift.
    EXPECT_EQ(home.at("stats").at("alertas_stock_count"), dashboard().alertas(owner, std::nullopt).at("total"));
    EXPECT_EQ(home.at("stats").at("alertas_stock_count"), 1);
    // A role without alerts still gets its summary, with no alerts counted.
    EXPECT_EQ(dashboard().home(as_role("mesero")).at("stats").at("alertas_stock_count"), 0);
}

// With the default M 10 and C 3: 0 is agotado, 2 critical, 5 and 10 warning, 11 clear. The own
// minimum 25 puts 20 in warning, and the own minimum 5 clears 8. The last three products keep no
// count and are never listed.
TEST_P(DashboardServiceTest, AlertsFollowOwnMinimumElseTheOrganizationThresholds) {
    for (const auto* body : {
             R"({"nombre": "Agotado", "precio_usd": 1, "precio_bs": 40, "stock": 0})",
             R"({"nombre": "Dos", "precio_usd": 1, "precio_bs": 40, "stock": 2})",
             R"({"nombre": "Cinco", "precio_usd": 1, "precio_bs": 40, "stock": 5})",
             R"({"nombre": "Diez", "precio_usd": 1, "precio_bs": 40, "stock": 10})",
             R"({"nombre": "Once", "precio_usd": 1, "precio_bs": 40, "stock": 11})",
             R"({"nombre": "Propio alto", "precio_usd": 1, "precio_bs": 40, "stock": 20, "stock_minimo": 25})",
             R"({"nombre": "Propio bajo", "precio_usd": 1, "precio_bs": 40, "stock": 8, "stock_minimo": 5})",
             R"({"nombre": "Sin conteo", "precio_usd": 1, "precio_bs": 40})",
             R"({"nombre": "Ilimitado", "precio_usd": 1, "precio_bs": 40, "stock": 0, "availability_mode": "unlimited"})",
             R"({"nombre": "Servicio", "precio_usd": 1, "precio_bs": 40, "availability_mode": "service"})",
         }) {
        product(body);
    }
    const auto answer = dashboard().alertas(owner, std::nullopt);
    const std::map<std::string, std::string> expected{
        {"Agotado", "agotado"}, {"Dos", "critical"}, {"Cinco", "warning"}, {"Diez", "warning"}, {"Propio alto", "warning"}};
    EXPECT_EQ(levels(answer), expected);
    EXPECT_EQ(answer.at("total"), 5);
    EXPECT_EQ(answer.at("config_umbrales"), obj(R"({"alerta_defecto": 10, "critico": 3})"));
    const auto& first = answer.at("by_warehouse").at(0).at("productos").at(0).as_object();
    EXPECT_EQ(first.at("nombre"), "Agotado");  // lowest stock first
    const auto& dos = answer.at("by_warehouse").at(0).at("productos").at(1).as_object();
    // The suggestion for Dos is 10 − 2 = 8; it has no minimum of its own, so stock_minimo answers
    // null.
    EXPECT_EQ(dos.at("sugerido"), 8);
    EXPECT_TRUE(dos.at("stock_minimo").is_null());
    EXPECT_EQ(dos.at("presentaciones").at(0).at("factor"), 1);

    // Thresholds of 5 and 9 store 5 and 4: "Diez" leaves, "Cinco" stays; 4 is now critical.
    const auto saved = organization::OrganizationService(*ctx).set_alert_thresholds(
        owner, json::parse(R"({"alerta_defecto": 5, "critico": 9})"));
    // The critical level is stored below the general minimum, 9 becoming 5 − 1 = 4.
    EXPECT_EQ(saved.alerta_defecto, 5);
    EXPECT_EQ(saved.critico, 4);
    const std::map<std::string, std::string> after{
        {"Agotado", "agotado"}, {"Dos", "critical"}, {"Cinco", "warning"}, {"Propio alto", "warning"}};
    EXPECT_EQ(levels(dashboard().alertas(owner, std::nullopt)), after);

    // Without inventory nothing keeps a count.
    ventas::VentasService(*ctx).update_config(owner, obj(R"({"business_mode": "no_inventory"})"));
    EXPECT_EQ(dashboard().alertas(owner, std::nullopt).at("total"), 0);
}

// A non-number alerta_defecto falls back to 10, and a critico of 0 rises to 1.
TEST_P(DashboardServiceTest, ThresholdsAreClampedAndOnlyTheirOwnCallWritesThem) {
    organization::OrganizationService orgs(*ctx);
    orgs.set_alert_thresholds(owner, json::parse(R"({"alerta_defecto": "x", "critico": 0})"));
    EXPECT_EQ(orgs.alert_thresholds(owner).alerta_defecto, 10);
    EXPECT_EQ(orgs.alert_thresholds(owner).critico, 1);
    // The general settings cannot store an unclamped pair.
    orgs.update_settings(owner, json::parse(R"({"config_umbrales": {"alerta_defecto": -5, "critico": 900}})"));
    EXPECT_EQ(orgs.alert_thresholds(owner).alerta_defecto, 10);
    EXPECT_EQ(orgs.alert_thresholds(owner).critico, 1);
    // A body that is not an object is refused with 422, and a role without the right to set
    // thresholds with 403.
    EXPECT_EQ(status_of([&] { orgs.set_alert_thresholds(owner, json::parse("[1, 2]")); }), 422);
    EXPECT_EQ(status_of([&] { orgs.set_alert_thresholds(as_role("employee"), json::parse(R"({"critico": 2})")); }), 403);
}

TEST_P(DashboardServiceTest, AlertsByWarehouseAndRefusals) {
    const auto deposito = std::string(
        almacenes::AlmacenesService(*ctx).create(owner, obj(R"({"nombre": "Depósito"})")).at("_id").as_string());
    product(R"({"nombre": "Principal", "precio_usd": 1, "precio_bs": 40, "stock": 1})");
    // Each warehouse holds one product at stock 1, critical under the defaults, so the unfiltered
    // total is 2.
    product(R"({"nombre": "Fondo", "precio_usd": 1, "precio_bs": 40, "stock": 1, "warehouse_id": ")" + deposito + R"("})");

    EXPECT_EQ(dashboard().alertas(owner, std::nullopt).at("warehouses").as_array().size(), 2u);
    // Each of these strings means all warehouses, the same as an absent id.
    for (const auto* every : {"", "all", "null", "undefined"}) {
        EXPECT_EQ(dashboard().alertas(owner, std::string_view(every)).at("total"), 2) << every;
    }
    const auto one = dashboard().alertas(owner, std::string_view(deposito));
    EXPECT_EQ(levels(one), (std::map<std::string, std::string>{{"Fondo", "critical"}}));
    ASSERT_EQ(one.at("by_warehouse").as_array().size(), 1u);
    EXPECT_EQ(one.at("by_warehouse").at(0).at("warehouse_name"), "Depósito");

    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otro@negova.example");
    // A warehouse of another organization is refused with 404, not with an empty answer.
    const auto foreign = db->read_value([&](db::Tx& tx) { return *productos::repo::main_warehouse(tx, other.org_id); });
    EXPECT_EQ(status_of([&] { dashboard().alertas(owner, std::string_view(foreign)); }), 404);
    for (const auto* role : {"mesero", "cocina"}) {
        EXPECT_EQ(status_of([&] { dashboard().alertas(as_role(role), std::nullopt); }), 403) << role;
    }
    // Every role except the floor and kitchen ones is answered, admin included.
    for (const auto* role : {"employee", "viewer", "cajero", "admin"}) {
        EXPECT_EQ(status_of([&] { dashboard().alertas(as_role(role), std::nullopt); }), 200) << role;
    }
}

TEST_P(DashboardServiceTest, SwitchAndPinOnlyWithinThePersonsOrganizations) {
    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otro@negova.example");
    // A person who is not a member gets 404 for both switch and pin, and so does an empty id for
    // switch. The session stays where it was.
    EXPECT_EQ(status_of([&] { dashboard().switch_org(owner, other.org_id); }), 404);
    EXPECT_EQ(status_of([&] { dashboard().pin_org(owner, other.org_id); }), 404);
    EXPECT_EQ(status_of([&] { dashboard().switch_org(owner, ""); }), 404);
    EXPECT_EQ(session_org(), owner.org_id);

    // Membership is written straight into the table, so only the membership row makes the switch
    // succeed.
    db->write([&](db::Tx& tx) {
        tx.execute("INSERT INTO memberships (_id, org_id, user_id, role, created_at, updated_at)"
                   " VALUES ($1, $2, $3, 'admin', $4, $4)",
                   {common::new_id(), other.org_id, owner.user_id, common::now_utc()});
    });
    dashboard().switch_org(owner, other.org_id);
    EXPECT_EQ(session_org(), other.org_id);

    EXPECT_EQ(dashboard().pin_org(owner, other.org_id).at("default_organization_id"), other.org_id.c_str());
    // Pinning the pinned one again removes the pin; so does sending none.
    EXPECT_TRUE(dashboard().pin_org(owner, other.org_id).at("default_organization_id").is_null());
    // Pinning another organization replaces the pin; the empty id then clears it.
    dashboard().pin_org(owner, owner.org_id);
    EXPECT_TRUE(dashboard().pin_org(owner, "").at("default_organization_id").is_null());
}

NEGOVA_ON_BOTH_DATABASES(DashboardServiceTest);

}  // namespace
}  // namespace negova::modules::dashboard
