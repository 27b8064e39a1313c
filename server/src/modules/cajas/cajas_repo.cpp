/*
 * Reads and writes cash-register sessions, their cash movements and the sales tied to them, with
 * every statement scoped by org_id. Session rows come back through kColumns and session_of, which
 * turn nullable amount pairs into optional Monto values and the doc column into a JSON object.
 * Queries over several sessions bind the organization as $1 and the ids after it, using
 * placeholders and org_and together. Each function runs in the caller's transaction, so the caller
 * decides which reads and writes commit together.
 */
#include "modules/cajas/cajas_repo.hpp"

#include "common/ids.hpp"
#include "common/money.hpp"
#include "db/collection.hpp"

#include <boost/json/serialize.hpp>

namespace negova::modules::cajas::repo {
namespace {

namespace json = boost::json;

constexpr std::string_view kColumns =
    "_id, warehouse_id, opened_at, closed_at, monto_inicial_usd_cents, monto_inicial_bs_cents,"
    " monto_esperado_usd_cents, monto_esperado_bs_cents, monto_declarado_usd_cents, monto_declarado_bs_cents,"
    " offline_id, doc";

// Presence is decided by the USD column alone: when it is NULL, the pair is no amount at all.
std::optional<Monto> monto_at(const db::Row& row, std::string_view usd, std::string_view bs) {
    if (!row.at(usd)) return std::nullopt;
    return Monto{row.integer(usd), row.integer(bs)};
}

SessionRow session_of(const db::Row& row) {
    return {.id = row.text("_id"),
            .warehouse_id = row.text("warehouse_id"),
            .opened_at = row.text("opened_at"),
            .closed_at = row.text("closed_at"),
            .inicial = {row.integer("monto_inicial_usd_cents"), row.integer("monto_inicial_bs_cents")},
            .esperado = monto_at(row, "monto_esperado_usd_cents", "monto_esperado_bs_cents"),
            .declarado = monto_at(row, "monto_declarado_usd_cents", "monto_declarado_bs_cents"),
            .offline_id = row.text("offline_id"),
            .doc = db::doc_object(row.text("doc"))};
}

// Only the first row is used; callers whose query can match more rely on its order or limit.
std::optional<SessionRow> first(const db::Result& r) {
    if (r.empty()) return std::nullopt;
    return session_of(r.rows.front());
}

// "$2, $3, …" for `count` values bound after the organization.
std::string placeholders(std::size_t count) {
    std::string out;
    // Numbering starts at 2 because $1 is the organization: count 3 gives "$2, $3, $4", matching
    // the order org_and builds.
    for (std::size_t i = 0; i < count; ++i) out += (i ? ", $" : "$") + std::to_string(i + 2);
    return out;
}

std::vector<db::Value> org_and(std::string_view org_id, const std::vector<std::string>& ids) {
    std::vector<db::Value> params{std::string(org_id)};
    for (const auto& id : ids) params.emplace_back(id);
    return params;
}

}  // namespace

std::optional<SessionRow> find(db::Tx& tx, std::string_view org_id, std::string_view id) {
    // An id may be the server _id or the client's offline_id; when both match different rows, the
    // row whose _id matches is preferred.
    return first(tx.query("SELECT " + std::string(kColumns) +
                              " FROM cajas_sesiones WHERE org_id = $1 AND (_id = $2 OR offline_id = $2)"
                              " ORDER BY CASE WHEN _id = $2 THEN 0 ELSE 1 END LIMIT 1",
                          {std::string(org_id), std::string(id)}));
}

std::optional<SessionRow> open_session(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id) {
    // COALESCE lets an empty warehouse_id find an open session stored without a warehouse; only
    // the first match is returned.
    return first(tx.query("SELECT " + std::string(kColumns) +
                              " FROM cajas_sesiones WHERE org_id = $1 AND COALESCE(warehouse_id, '') = $2"
                              " AND closed_at IS NULL",
                          {std::string(org_id), std::string(warehouse_id)}));
}

void insert(db::Tx& tx, std::string_view org_id, const SessionRow& s, std::string_view at) {
    // New sessions start as 'abierta' with created_at and updated_at both set to at; the expected
    // and declared amounts are not written here.
    tx.execute("INSERT INTO cajas_sesiones (_id, org_id, warehouse_id, opened_at, estado, monto_inicial_usd_cents,"
               " monto_inicial_bs_cents, offline_id, doc, created_at, updated_at)"
               " VALUES ($1, $2, $3, $4, 'abierta', $5, $6, $7, $8, $9, $9)",
               {s.id, std::string(org_id), db::text_or_null(s.warehouse_id), s.opened_at, s.inicial.usd, s.inicial.bs,
                db::text_or_null(s.offline_id), json::serialize(s.doc), std::string(at)});
}

void add_movement(db::Tx& tx, std::string_view org_id, std::string_view session_id, std::string_view tipo,
                  const Movimiento& m, std::string_view at) {
    // Each movement gets a fresh id, and its concepto lives in the doc JSON rather than in a
    // column.
    tx.execute("INSERT INTO cajas_movimientos (_id, org_id, session_id, tipo, monto_usd_cents, monto_bs_cents, doc,"
               " created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)",
               {common::new_id(), std::string(org_id), std::string(session_id), std::string(tipo), m.monto.usd,
                m.monto.bs, json::serialize(json::object{{"concepto", m.concepto}}), std::string(at)});
}

std::map<std::string, Movements> movements(db::Tx& tx, std::string_view org_id, const std::vector<std::string>& session_ids) {
    std::map<std::string, Movements> out;
    // No ids means no query: an empty IN list is skipped and the map comes back empty.
    if (session_ids.empty()) return out;
    const auto r = tx.query("SELECT _id, session_id, tipo, monto_usd_cents, monto_bs_cents, doc, created_at"
                            " FROM cajas_movimientos WHERE org_id = $1 AND session_id IN (" +
                                placeholders(session_ids.size()) + ") ORDER BY created_at, _id",
                            org_and(org_id, session_ids));
    for (const auto& row : r.rows) {
        // Sessions without movements get no entry; operator[] creates one on a session's first
        // row.
        auto& m = out[row.text("session_id")];
        const Monto monto{row.integer("monto_usd_cents"), row.integer("monto_bs_cents")};
        const auto doc = db::doc_object(row.text("doc"));
        // A missing or non-string concepto is shown as an empty string.
        const auto* concepto = doc.if_contains("concepto");
        json::object record{{"_id", row.text("_id")},
                            {"concepto", concepto && concepto->is_string() ? concepto->get_string() : ""},
                            {"monto_usd", common::from_cents(monto.usd)},
                            {"monto_bs", common::from_cents(monto.bs)},
                            {"fecha", row.text("created_at")}};
        // Any tipo other than "ingreso" is counted as an egreso.
        if (row.text("tipo") == "ingreso") {
            m.ingresos.push_back(std::move(record));
            m.total_ingresos = m.total_ingresos + monto;
        } else {
            m.egresos.push_back(std::move(record));
            m.total_egresos = m.total_egresos + monto;
        }
    }
    return out;
}

std::vector<VentaDeCaja> sales(db::Tx& tx, std::string_view org_id, std::string_view session_id) {
    std::vector<VentaDeCaja> out;
    // Every sale with this caja_session_id is read, whatever its estado.
    const auto r = tx.query("SELECT estado, metodo_pago, total_usd_cents, total_bs_cents, doc FROM ventas"
                            " WHERE org_id = $1 AND caja_session_id = $2",
                            {std::string(org_id), std::string(session_id)});
    for (const auto& row : r.rows) {
        out.push_back(VentaDeCaja::from_record(row.text("estado"), row.text("metodo_pago"),
                                               {row.integer("total_usd_cents"), row.integer("total_bs_cents")},
                                               db::doc_object(row.text("doc"))));
    }
    return out;
}

bool close(db::Tx& tx, std::string_view org_id, const SessionRow& s, std::string_view at) {
    // Missing amounts are written as zero rather than NULL.
    const auto esperado = s.esperado.value_or(Monto{});
    const auto declarado = s.declarado.value_or(Monto{});
    // The closed_at IS NULL condition lets only one close succeed: a second call, or one for an
    // unknown id, updates no row and answers false.
    return tx.execute("UPDATE cajas_sesiones SET estado = 'cerrada', closed_at = $3, monto_esperado_usd_cents = $4,"
                      " monto_esperado_bs_cents = $5, monto_declarado_usd_cents = $6, monto_declarado_bs_cents = $7,"
                      " doc = $8, updated_at = $9 WHERE org_id = $1 AND _id = $2 AND closed_at IS NULL",
                      {std::string(org_id), s.id, s.closed_at, esperado.usd, esperado.bs, declarado.usd, declarado.bs,
                       json::serialize(s.doc), std::string(at)}) == 1;
}

HistoryPage history(db::Tx& tx, std::string_view org_id, const HistoryFilter& filter, const common::Page& page) {
    std::string where = " WHERE org_id = $1";
    std::vector<db::Value> params{std::string(org_id)};
    // bind appends a value and answers its placeholder, so filters number themselves in the order
    // they are added.
    const auto bind = [&](std::string value) {
        params.emplace_back(std::move(value));
        return "$" + std::to_string(params.size());
    };
    if (filter.warehouse_id) where += " AND COALESCE(warehouse_id, '') = " + bind(*filter.warehouse_id);
    if (filter.opened_from) where += " AND opened_at >= " + bind(*filter.opened_from);
    // Sessions still open always pass the closed_before filter.
    if (filter.closed_before) where += " AND (closed_at IS NULL OR closed_at < " + bind(*filter.closed_before) + ")";

    HistoryPage out;
    // The count uses the same filter and values as the page, so total counts all matches, not just
    // this page.
    out.total = tx.query("SELECT COUNT(*) FROM cajas_sesiones" + where, params).rows.at(0).integer(0);
    auto listed = params;
    listed.emplace_back(page.limit());
    listed.emplace_back(page.offset());
    // LIMIT and OFFSET take the next two numbers: with warehouse and opened_from filters, params
    // holds 3 values and the page binds $4 and $5.
    const auto r = tx.query("SELECT " + std::string(kColumns) + " FROM cajas_sesiones" + where +
                                " ORDER BY opened_at DESC, _id DESC LIMIT $" + std::to_string(params.size() + 1) +
                                " OFFSET $" + std::to_string(params.size() + 2),
                            listed);
    for (const auto& row : r.rows) out.rows.push_back(session_of(row));
    return out;
}

std::map<std::string, SalesCount> sales_counts(db::Tx& tx, std::string_view org_id, const std::vector<std::string>& session_ids) {
    std::map<std::string, SalesCount> out;
    if (session_ids.empty()) return out;
    // For each session this yields the count of sales not cancelled, the count cancelled, and the
    // USD cents total of those not cancelled; sessions with no sales get no entry.
    const auto r = tx.query(
        "SELECT caja_session_id, SUM(CASE WHEN estado = 'cancelada' THEN 0 ELSE 1 END),"
        " SUM(CASE WHEN estado = 'cancelada' THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN estado = 'cancelada' THEN 0 ELSE total_usd_cents END)"
        " FROM ventas WHERE org_id = $1 AND caja_session_id IN (" + placeholders(session_ids.size()) + ")"
        " GROUP BY caja_session_id",
        org_and(org_id, session_ids));
    for (const auto& row : r.rows) out[row.text(0)] = {row.integer(1), row.integer(2), row.integer(3)};
    return out;
}

void remove(db::Tx& tx, std::string_view org_id, std::string_view id) {
    // Movements are deleted before their session, and both deletes are limited to the
    // organization.
    tx.execute("DELETE FROM cajas_movimientos WHERE org_id = $1 AND session_id = $2", {std::string(org_id), std::string(id)});
    tx.execute("DELETE FROM cajas_sesiones WHERE org_id = $1 AND _id = $2", {std::string(org_id), std::string(id)});
}

}  // namespace negova::modules::cajas::repo
