/*
 * Runs the SQL behind sales and their settings, always inside the caller's transaction. The
 * settings record is kept as one serialized JSON document per organization. Sales draw a running
 * number from a counter row, pick an open cash session, and are inserted with their answered
 * record as JSON next to the columns used for filtering. Offline replays are caught by looking up
 * an earlier sale with the same offline keys. Warehouse, sale, cash session and settings lookups
 * filter by organization id as well, so another organization's row reads as absent.
 */
#include "modules/ventas/ventas_repo.hpp"

#include "db/collection.hpp"

#include <boost/json/serialize.hpp>

#include <string>

namespace negova::modules::ventas::repo {
namespace {

namespace json = boost::json;

}  // namespace

json::object config(db::Tx& tx, std::string_view org_id) {
    const auto r = tx.query("SELECT doc FROM ventas_config WHERE org_id = $1", {std::string(org_id)});
    // No row means the organization never saved settings; the empty object lets fill_defaults
    // supply every member.
    if (r.empty()) return {};
    return db::doc_object(r.rows.front().text(0));
}

void save_config(db::Tx& tx, std::string_view org_id, const json::object& doc, std::string_view at) {
    // The upsert keeps one row per org_id and replaces the whole stored document, so `doc` must be
    // the complete record and not just the changed members.
    tx.execute("INSERT INTO ventas_config (org_id, doc, updated_at) VALUES ($1, $2, $3)"
               " ON CONFLICT (org_id) DO UPDATE SET doc = excluded.doc, updated_at = excluded.updated_at",
               {std::string(org_id), json::serialize(doc), std::string(at)});
}

bool warehouse_exists(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id) {
    // Reuses the name query, so a warehouse that belongs to another organization counts as not
    // existing.
    return warehouse_name(tx, org_id, warehouse_id).has_value();
}

std::optional<std::string> warehouse_name(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id) {
    const auto r = tx.query("SELECT nombre FROM almacenes WHERE _id = $1 AND org_id = $2",
                            {std::string(warehouse_id), std::string(org_id)});
    if (r.empty()) return std::nullopt;
    return r.rows.front().text(0);
}

Seller seller(db::Tx& tx, std::string_view org_id, std::string_view user_id) {
    // The LEFT JOIN keeps the user row even without a membership in this organization, so name and
    // e-mail are still returned.
    const auto r = tx.query("SELECT u.first_name, u.doc, u.email, m.warehouse_id FROM users u"
                            " LEFT JOIN memberships m ON m.user_id = u._id AND m.org_id = $2 WHERE u._id = $1",
                            {std::string(user_id), std::string(org_id)});
    // An unknown user id gives an empty Seller.
    if (r.empty()) return {};
    const auto& row = r.rows.front();
    std::string name = row.text("first_name");
    const auto doc = db::doc_object(row.text("doc"));
    // The last name from the user's JSON document is added only when it is a non-empty string,
    // e.g. "Ana" and "Pérez" give "Ana Pérez"; otherwise the first name stands alone.
    if (const auto* last = doc.if_contains("last_name"); last && last->is_string() && !last->get_string().empty()) {
        name += " " + std::string(last->get_string());
    }
    return {std::move(name), row.text("email"), row.text("warehouse_id")};
}

std::int64_t next_number(db::Tx& tx, std::string_view org_id) {
    // The first sale of an organization inserts ultimo = 1 and returns 1; later calls raise the
    // stored value in the same statement (41 becomes 42), so there is no separate read before the
    // write. A rolled-back transaction undoes its increment.
    return tx.query("INSERT INTO ventas_numeracion (org_id, ultimo) VALUES ($1, 1)"
                    " ON CONFLICT (org_id) DO UPDATE SET ultimo = ventas_numeracion.ultimo + 1 RETURNING ultimo",
                    {std::string(org_id)})
        .rows.at(0)
        .integer(0);
}

// Example: open sessions A (this warehouse) and B (warehouse NULL). When `named` is B's
// offline_id, B ranks first through the first CASE; when it matches neither, A wins through the
// second.
std::optional<std::string> open_cash_session(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id,
                                             std::string_view named) {
    // The named session first, then the warehouse's own; NULLs sort last on PostgreSQL and first on SQLite.
    const auto r = tx.query("SELECT _id FROM cajas_sesiones WHERE org_id = $1 AND closed_at IS NULL"
                            " AND (warehouse_id = $2 OR warehouse_id IS NULL)"
                            " ORDER BY CASE WHEN _id = $3 OR offline_id = $3 THEN 0 ELSE 1 END,"
                            " CASE WHEN warehouse_id IS NULL THEN 1 ELSE 0 END LIMIT 1",
                            {std::string(org_id), std::string(warehouse_id), std::string(named)});
    if (r.empty()) return std::nullopt;
    return r.rows.front().text(0);
}

void insert_sale(db::Tx& tx, std::string_view org_id, const SaleRow& s, std::string_view at) {
    // created_at and updated_at both take $18, so a new sale starts with them equal;
    // requiere_revision is stored as the integer 0 or 1.
    tx.execute(
        "INSERT INTO ventas (_id, org_id, numero_venta, fecha, estado, metodo_pago, total_usd_cents, total_bs_cents,"
        " pendiente_usd_cents, warehouse_id, caja_session_id, user_id, cliente_id, offline_id, offline_timestamp,"
        " requiere_revision, doc, created_at, updated_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $18)",
        {s.id, std::string(org_id), s.numero_venta, s.fecha, s.estado, s.metodo_pago, s.total_usd_cents,
         s.total_bs_cents, s.pendiente_usd_cents, db::text_or_null(s.warehouse_id), db::text_or_null(s.caja_session_id), s.user_id,
         db::text_or_null(s.cliente_id), db::text_or_null(s.offline_id),
         s.offline_timestamp ? db::Value(*s.offline_timestamp) : db::Value(nullptr),
         static_cast<std::int64_t>(s.requiere_revision ? 1 : 0), json::serialize(s.doc), std::string(at)});
}

std::optional<json::object> find_sale(db::Tx& tx, std::string_view org_id, std::string_view id) {
    const auto r = tx.query("SELECT doc FROM ventas WHERE _id = $1 AND org_id = $2", {std::string(id), std::string(org_id)});
    if (r.empty()) return std::nullopt;
    // The stored document has no _id, so it is set here from the id that was looked up.
    auto doc = db::doc_object(r.rows.front().text(0));
    doc["_id"] = std::string(id);
    return doc;
}

std::optional<SaleKey> find_replayed(db::Tx& tx, std::string_view org_id, std::string_view user_id,
                                     std::string_view offline_id, std::optional<std::int64_t> offline_timestamp) {
    // Without an offline id or an offline timestamp there is nothing to match on, so no query is
    // run.
    if (offline_id.empty() && !offline_timestamp) return std::nullopt;
    // An absent key is bound as NULL, and a comparison with NULL never matches in SQL, so only the
    // keys actually present can find a sale.
    const auto r = tx.query("SELECT _id, numero_venta FROM ventas WHERE org_id = $1"
                            " AND (offline_id = $2 OR (user_id = $3 AND offline_timestamp = $4)) LIMIT 1",
                            {std::string(org_id), db::text_or_null(offline_id), std::string(user_id),
                             offline_timestamp ? db::Value(*offline_timestamp) : db::Value(nullptr)});
    if (r.empty()) return std::nullopt;
    return SaleKey{r.rows.front().text(0), r.rows.front().integer(1)};
}

}  // namespace negova::modules::ventas::repo
