/*
 * Exercises CajasService against a database seeded through the ventas testing fixture. Each test
 * opens sessions in the main warehouse or organization-wide, records sales and movements, and
 * checks the answers, the errors thrown and the rows counted. The helpers build request bodies as
 * a client sends them, and refusal turns an expected ApiError into its code.
 */
#include "modules/cajas/cajas_service.hpp"

#include "common/validation.hpp"
#include "http/errors.hpp"
#include "modules/ventas/ventas_testing.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <future>

namespace negova::modules::cajas {
namespace {

namespace json = boost::json;
using ventas::testing::line;
using ventas::testing::obj;
using ventas::testing::sale;

// Parses ISO 8601 text with its offset into an instant, used to give explicit closing times.
common::Instant at(std::string_view iso) { return common::parse_iso8601(iso); }

class CajasServiceTest : public ventas::testing::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        // One product at $10 or Bs. 400 with stock for every sale; 400 over 10 is the rate 40 that
        // the figures below assume.
        harina = product(R"({"nombre": "Harina", "precio_usd": 10, "precio_bs": 400, "stock": 1000})");
    }

    CajasService cajas() { return CajasService(*ctx); }

    // Every opening starts with $20 and Bs. 730. extra is pasted inside the JSON object before its
    // closing brace, so it must begin with a comma.
    json::object open(std::string_view extra = {}, common::Instant now = common::now()) {
        const std::string body = R"({"warehouse_id": ")" + main_warehouse + R"(", "monto_inicial": {"usd": 20, "bs": 730})" +
                                 std::string(extra) + "}";
        return cajas().open(owner, obj(body), now);
    }

    json::object movement(const std::string& session, std::string_view kind, double usd, double bs) {
        return cajas().add_movement(owner,
                                    json::object{{"session_id", session}, {"concepto", "Movimiento"}, {"monto_usd", usd}, {"monto_bs", bs}},
                                    kind);
    }

    json::object close(const std::string& session, double usd, double bs, std::string_view notas = "",
                       common::Instant now = common::now()) {
        return cajas().close(owner,
                             json::object{{"session_id", session},
                                          {"monto_real_declarado", json::object{{"usd", usd}, {"bs", bs}}},
                                          {"notas_cierre", notas}},
                             now);
    }

    // A $10 sale of one unit at rate 40 in the main warehouse; `extra` adds or replaces members.
    json::object sell_one(json::object extra = {}) {
        // emplace keeps a warehouse_id already in extra, so a caller can pass null to make an
        // organization-wide sale.
        extra.emplace("warehouse_id", main_warehouse);
        return sell(sale({line(harina, 1, 10)}, 10, std::move(extra)));
    }

    // Returns the code of the ApiError that call throws. If nothing is thrown, the test fails and
    // internal is returned so the caller's comparison fails too.
    static http::Errc refusal(const std::function<void()>& call) {
        try {
            call();
        } catch (const http::ApiError& error) {
            return error.errc;
        }
        ADD_FAILURE() << "not refused";
        return http::Errc::internal;
    }

    std::string harina;
};
NEGOVA_ON_BOTH_DATABASES(CajasServiceTest);

std::string id_of(const json::object& record) { return std::string(record.at("_id").as_string()); }

TEST_P(CajasServiceTest, OneOpenSessionPerWarehouseAndOneForTheWholeOrganization) {
    const auto first = open();
    EXPECT_EQ(first.at("estado"), "abierta");
    EXPECT_EQ(first.at("id"), first.at("_id"));
    EXPECT_EQ(cajas().active(owner, main_warehouse).as_object().at("_id"), first.at("_id"));
    try {
        open();
        ADD_FAILURE() << "a second opening was accepted";
    } catch (const http::ApiError& error) {
        EXPECT_EQ(error.errc, http::Errc::conflict);
        EXPECT_EQ(error.data.as_object().at("_id"), first.at("_id"));  // the screen can take the open one
    }
    // The warehouse session is not the organization-wide one, which opens independently next.
    EXPECT_TRUE(cajas().active_org(owner).is_null());
    const auto org_wide = cajas().open(owner, obj(R"({"monto_inicial": {"usd": 5, "bs": 0}})"), common::now());
    EXPECT_TRUE(org_wide.at("warehouse_id").is_null());
    EXPECT_EQ(cajas().active_org(owner).as_object().at("_id"), org_wide.at("_id"));

    // An unknown warehouse id answers 404 rather than null.
    EXPECT_EQ(refusal([&] { cajas().active(owner, "otro-almacen"); }), http::Errc::not_found);
    EXPECT_THROW(cajas().open(owner, obj(R"({"monto_inicial": {"usd": -1, "bs": 0}})"), common::now()),
                 common::ValidationError);
}

// Whichever opening wins, exactly one succeeds and the other gets 409, and only one row remains.
TEST_P(CajasServiceTest, TwoOpeningsAtOnceGiveOneSession) {
    auto race = [&] {
        try {
            open();
            return true;
        } catch (const http::ApiError& error) {
            EXPECT_EQ(error.errc, http::Errc::conflict);
            return false;
        }
    };
    auto a = std::async(std::launch::async, race);
    auto b = std::async(std::launch::async, race);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(count("SELECT COUNT(*) FROM cajas_sesiones WHERE org_id = $1"), 1);
}

// Expected dollars are the 20 start, plus cash sales of 10 and 8 − 1, plus income of 50.1 + 20.2 =
// 70.3. Expected bolívares are 730, plus the Bs. 400 sale, minus the 150.5 expense. The pending
// and cancelled sales add nothing.
TEST_P(CajasServiceTest, TheExpectedCashAddsEverySaleMovementAndChangeToTheCent) {
    const auto session = id_of(open());
    sell_one({{"monto_recibido_usd", 20}});  // $10 cash, $10 change handed back
    sell_one({{"metodo_pago", "efectivo_bs"}});
    sell_one({{"metodo_pago", "mixto"},
              {"pagos", json::array{json::object{{"metodo", "efectivo"}, {"monto_usd", 8}},
                                    json::object{{"metodo", "pago_movil"}, {"monto_usd", 3}}}}});  // $1 change
    // A pending sale with no payment method, which enters no method's total.
    sell_one({{"metodo_pago", ""}, {"estado_venta", "pendiente"}, {"sin_cliente", false},
              {"cliente", json::object{{"cedula", "V-12345678"}, {"nombre", "Ana"}, {"telefono", "04141234567"}}}});
    const auto voided = id_of(sell_one());
    // Cancelled directly in the table, so it stays stamped with the session but leaves the
    // figures.
    db->write([&](db::Tx& tx) { tx.execute("UPDATE ventas SET estado = 'cancelada' WHERE _id = $1", {voided}); });
    movement(session, "ingreso", 50.1, 0);
    movement(session, "ingreso", 20.2, 0);
    movement(session, "egreso", 0, 150.5);

    const auto summary = cajas().closing_summary(owner, session);
    const auto& ventas = summary.at("ventas_calculadas").as_object();
    EXPECT_EQ(ventas.at("efectivo_usd").to_number<double>(), 17);  // 10 + (8 − 1)
    EXPECT_EQ(ventas.at("efectivo_bs").to_number<double>(), 400);
    // The $3 paid by mobile payment, at rate 40.
    EXPECT_EQ(ventas.at("pago_movil_bs").to_number<double>(), 120);
    EXPECT_EQ(summary.at("total_ingresos").at("usd").to_number<double>(), 70.3);
    const auto& esperado = summary.at("monto_esperado_cierre").as_object();
    EXPECT_EQ(esperado.at("usd").to_number<double>(), 107.3);  // 20 + 17 + 70.3
    EXPECT_EQ(esperado.at("bs").to_number<double>(), 979.5);   // 730 + 400 − 150.5
}

TEST_P(CajasServiceTest, ClosingComparesTheCountAndKeepsTheFiguresOfThatMoment) {
    const auto session = id_of(open());
    sell_one();
    // Expected: $30 and Bs. 730.
    EXPECT_THROW(close(session, 29.99, 730), common::ValidationError);  // a shortage needs a note
    // A fraction of a cent over the expected $30 counts as a zero difference, so no note is
    // needed.
    const auto square = close(session, 30.004, 730);
    EXPECT_EQ(square.at("estado"), "cerrada");
    EXPECT_EQ(square.at("diferencia").at("usd").to_number<double>(), 0);
    EXPECT_TRUE(cajas().active(owner, main_warehouse).is_null());
    // Once the session is closed, closing again and adding a movement both answer 409.
    EXPECT_EQ(refusal([&] { close(session, 30, 730); }), http::Errc::conflict);
    EXPECT_EQ(refusal([&] { movement(session, "egreso", 1, 0); }), http::Errc::conflict);
    EXPECT_EQ(refusal([&] { close("no-existe", 30, 730); }), http::Errc::not_found);

    const auto next = id_of(open());
    sell_one();  // stamped with the new session, not the closed one
    const auto closed = close(next, 29, 730, "Faltó un dólar del vuelto");
    EXPECT_EQ(closed.at("diferencia").at("usd").to_number<double>(), -1);
    EXPECT_EQ(closed.at("notas_cierre"), "Faltó un dólar del vuelto");
    // The first session's expected cash stays at $30 after later sales, because a closed session
    // answers its stored figures.
    EXPECT_EQ(cajas().closing_summary(owner, session).at("monto_esperado_cierre").at("usd").to_number<double>(), 30);
}

TEST_P(CajasServiceTest, AShiftOpenedOfflineIsRecordedOnceAndGathersItsSales) {
    // Thirteen digits, within the 1 to 16 that the id check allows.
    const std::string offline_id = "offline_session_1765900000000";
    const auto replay = std::string(R"(, "offline_id": ")") + offline_id +
                        R"(", "fecha_apertura": "2026-12-16T13:00:00.000-04:00")";
    const auto recorded = open(replay);
    EXPECT_EQ(recorded.at("is_offline"), true);
    // 13:00 at offset −04:00 is stored in UTC as 17:00.
    EXPECT_EQ(recorded.at("fecha_apertura"), "2026-12-16T17:00:00.000Z");
    try {
        open(replay);
        ADD_FAILURE() << "the replay was recorded twice";
    } catch (const http::ApiError& error) {
        EXPECT_EQ(error.errc, http::Errc::conflict);
        EXPECT_EQ(error.data.as_object().at("_id"), recorded.at("_id"));
    }
    // The sale names the session by its offline id and is still gathered into it.
    sell_one({{"caja_session_id", offline_id}});
    movement(offline_id, "egreso", 1, 0);  // the device may still name it by its own id
    const auto summary = cajas().closing_summary(owner, offline_id);
    EXPECT_EQ(summary.at("ventas_calculadas").at("efectivo_usd").to_number<double>(), 10);
    // The 20 start plus the 10 cash sale, minus the 1 expense, gives 29.
    EXPECT_EQ(summary.at("monto_esperado_cierre").at("usd").to_number<double>(), 29);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cajas_sesiones WHERE org_id = $1"), 1);
    // An id outside the offline_session_ shape is refused before any query.
    EXPECT_THROW(open(R"(, "offline_id": "../otro")"), common::ValidationError);
}

TEST_P(CajasServiceTest, HistoryIsNewestFirstFilteredByTheServiceAndRefusedToEmployees) {
    // Three closed shifts on 14, 15 and 16 December (Caracas), and one still open.
    for (const auto* day : {"14", "15", "16"}) {
        const auto opened = std::string("2026-12-") + day + "T08:00:00.000-04:00";
        const auto closed = std::string("2026-12-") + day + "T20:00:00.000-04:00";
        // Offline ids are used so that each opening keeps its own fecha_apertura; an online
        // opening would be dated now.
        const auto s = id_of(open(R"(, "offline_id": "offline_session_1)" + std::string(day) +
                                      R"(", "fecha_apertura": ")" + opened + R"(")"));
        // Each shift closes at 20:00 local with exactly its expected $20 and Bs. 730, so no note
        // is needed.
        close(s, 20, 730, "", at(closed));
    }
    open();
    const auto page = [&](HistoryQuery q) { return cajas().history(owner, q); };
    const auto all = page({});
    EXPECT_EQ(all.meta.at("total"), 4);
    EXPECT_EQ(all.data.at("sesiones").as_array().front().at("estado"), "abierta");

    const auto until_15 = page({.hasta = "2026-12-15"});
    EXPECT_EQ(until_15.meta.at("total"), 3);  // the 14th, the 15th and the open one
    const auto from_15 = page({.per_page = "1", .desde = "2026-12-15"});
    // One session per page over three matching sessions gives three pages.
    EXPECT_EQ(from_15.meta.at("total"), 3);
    EXPECT_EQ(from_15.meta.at("pages"), 3);
    // Both bounds on the same day leave that day's shift and the open one, which passes any hasta.
    EXPECT_EQ(page({.desde = "2026-12-15", .hasta = "2026-12-15"}).meta.at("total"), 2);
    // Only YYYY-MM-DD text is accepted for the days.
    EXPECT_THROW(page({.desde = "15/12/2026"}), common::ValidationError);

    auto employee = owner;
    employee.role = "employee";
    // The same owner with the role employee is refused.
    EXPECT_EQ(refusal([&] { cajas().history(employee, {}); }), http::Errc::forbidden);
}

TEST_P(CajasServiceTest, RestaurantShiftsCountTheirSalesAndOnlyClosedOnesAreDeleted) {
    const auto shift = id_of(cajas().open(owner, obj(R"({"monto_inicial": {"usd": 0, "bs": 0}})"), common::now()));
    // A null warehouse_id makes this an organization-wide sale, counted for the shift.
    sell_one({{"warehouse_id", nullptr}});
    const auto listed = cajas().food_sessions(owner, std::nullopt, std::nullopt);
    const auto& first = listed.data.at("sesiones").as_array().at(0).as_object();
    EXPECT_EQ(first.at("cantidad_cobradas"), 1);
    EXPECT_EQ(first.at("total_usd_food").to_number<double>(), 10);
    // An open shift cannot be deleted.
    EXPECT_EQ(refusal([&] { cajas().remove_food_session(owner, shift); }), http::Errc::conflict);
    // Closes with the $10 expected: a $0 start plus the $10 sale.
    close(shift, 10, 0);
    cajas().remove_food_session(owner, shift);
    // Deleting removes the session row itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cajas_sesiones WHERE org_id = $1"), 0);
}

}  // namespace
}  // namespace negova::modules::cajas
