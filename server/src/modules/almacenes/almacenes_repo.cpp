/*
 * Holds the SQL behind warehouses and stock transfers, run inside the caller's db::Tx. Every
 * warehouse and transfer query and write is limited to one org_id, so ids from another
 * organization match nothing. list and find share kSelect and from_row, so both return
 * product_count. The doc column holds a JSON object: it is serialized on write and parsed with
 * doc_object on read.
 */
#include "modules/almacenes/almacenes_repo.hpp"

#include "db/collection.hpp"

#include <boost/json/serialize.hpp>

namespace negova::modules::almacenes::repo {
namespace {

namespace json = boost::json;

// product_count counts only products of the same organization and warehouse whose deleted_at is
// NULL, so deleted products drop out of the count.
constexpr std::string_view kSelect =
    "SELECT a._id, a.nombre, a.is_default, a.doc, a.created_at, a.updated_at,"
    " (SELECT COUNT(*) FROM productos p WHERE p.org_id = a.org_id AND p.warehouse_id = a._id AND p.deleted_at IS NULL)"
    " AS product_count FROM almacenes a";

Warehouse from_row(const db::Row& r) {
    // The values follow Warehouse's member order; is_default is stored as an integer and any
    // nonzero value reads as true.
    return {r.text("_id"), r.text("nombre"), r.integer("is_default") != 0, db::doc_object(r.text("doc")),
            r.integer("product_count"), r.text("created_at"), r.text("updated_at")};
}

}  // namespace

std::vector<Warehouse> list(db::Tx& tx, std::string_view org_id) {
    std::vector<Warehouse> out;
    // is_default DESC puts the main warehouse first; _id orders warehouses that share a name.
    for (const auto& r : tx.query(std::string(kSelect) + " WHERE a.org_id = $1 ORDER BY a.is_default DESC, a.nombre, a._id",
                                  {std::string(org_id)}).rows) {
        out.push_back(from_row(r));
    }
    return out;
}

std::optional<Warehouse> find(db::Tx& tx, std::string_view org_id, std::string_view id) {
    const auto r = tx.query(std::string(kSelect) + " WHERE a.org_id = $1 AND a._id = $2", {std::string(org_id), std::string(id)});
    if (r.empty()) return std::nullopt;
    return from_row(r.rows.front());
}

void insert(db::Tx& tx, std::string_view org_id, const Warehouse& w, std::string_view at) {
    // $6 fills both created_at and updated_at, so a new warehouse starts with equal timestamps.
    tx.execute("INSERT INTO almacenes (_id, org_id, nombre, is_default, doc, created_at, updated_at)"
               " VALUES ($1, $2, $3, $4, $5, $6, $6)",
               {w.id, std::string(org_id), w.nombre, w.is_default ? 1 : 0, json::serialize(w.doc), std::string(at)});
}

void update(db::Tx& tx, std::string_view org_id, const Warehouse& w, std::string_view at) {
    // product_count and created_at of w are not written; the org_id condition leaves another
    // organization's warehouse untouched.
    tx.execute("UPDATE almacenes SET nombre = $3, is_default = $4, doc = $5, updated_at = $6 WHERE _id = $1 AND org_id = $2",
               {w.id, std::string(org_id), w.nombre, w.is_default ? 1 : 0, json::serialize(w.doc), std::string(at)});
}

// Only rows currently marked are changed, so other warehouses keep their updated_at.
void clear_main(db::Tx& tx, std::string_view org_id, std::string_view at) {
    tx.execute("UPDATE almacenes SET is_default = 0, updated_at = $2 WHERE org_id = $1 AND is_default = 1",
               {std::string(org_id), std::string(at)});
}

void remove(db::Tx& tx, std::string_view org_id, std::string_view id) {
    // Only the warehouse row is deleted; products pointing at it are not changed here.
    tx.execute("DELETE FROM almacenes WHERE _id = $1 AND org_id = $2", {std::string(id), std::string(org_id)});
}

std::int64_t count(db::Tx& tx, std::string_view org_id) {
    // COUNT(*) always returns one row, so rows[0] exists even for an organization with no
    // warehouses.
    return tx.query("SELECT COUNT(*) FROM almacenes WHERE org_id = $1", {std::string(org_id)}).rows[0].integer(0);
}

void insert_transfer(db::Tx& tx, std::string_view org_id, const Transfer& t) {
    // $9 fills both timestamps from t.created_at.
    tx.execute("INSERT INTO transferencias (_id, org_id, producto_id, from_warehouse_id, to_warehouse_id, cantidad_milli,"
               " user_id, doc, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $9)",
               {t.id, std::string(org_id), t.producto_id, t.from_warehouse_id, t.to_warehouse_id, t.cantidad_milli,
                t.user_id, json::serialize(t.doc), t.created_at});
}

std::vector<Transfer> transfers(db::Tx& tx, std::string_view org_id, std::int64_t limit, std::int64_t skip) {
    std::vector<Transfer> out;
    // _id DESC orders transfers made at the same created_at, so LIMIT/OFFSET pages neither overlap
    // nor skip rows.
    for (const auto& r : tx.query("SELECT _id, producto_id, from_warehouse_id, to_warehouse_id, cantidad_milli, user_id, doc,"
                                  " created_at FROM transferencias WHERE org_id = $1 ORDER BY created_at DESC, _id DESC"
                                  " LIMIT $2 OFFSET $3",
                                  {std::string(org_id), limit, skip}).rows) {
        out.push_back({r.text("_id"), r.text("producto_id"), r.text("from_warehouse_id"), r.text("to_warehouse_id"),
                       r.integer("cantidad_milli"), r.text("user_id"), db::doc_object(r.text("doc")), r.text("created_at")});
    }
    return out;
}

std::int64_t transfer_count(db::Tx& tx, std::string_view org_id) {
    return tx.query("SELECT COUNT(*) FROM transferencias WHERE org_id = $1", {std::string(org_id)}).rows[0].integer(0);
}

std::string user_name(db::Tx& tx, std::string_view user_id) {
    const auto r = tx.query("SELECT first_name FROM users WHERE _id = $1", {std::string(user_id)});
    // Unknown users give "", and this lookup is not limited to an organization.
    return r.empty() ? std::string() : r.rows.front().text(0);
}

std::vector<StockRow> stock_rows(db::Tx& tx, std::string_view org_id) {
    std::vector<StockRow> out;
    // has_own_packs is true when the product has an active presentation with its own stock count.
    for (const auto& r : tx.query("SELECT p._id, p.link_id, p.warehouse_id, p.nombre, p.doc, p.stock_milli, p.sold_by_weight,"
                                  " p.has_variants, EXISTS (SELECT 1 FROM producto_presentaciones pr WHERE pr.producto_id = p._id"
                                  " AND pr.activa = 1 AND pr.stock_propio_milli IS NOT NULL) AS has_own_packs"
                                  " FROM productos p WHERE p.org_id = $1 AND p.deleted_at IS NULL ORDER BY p.nombre_orden, p._id",
                                  {std::string(org_id)}).rows) {
        StockRow row{r.text("_id"), r.text("link_id"), r.text("warehouse_id"), r.text("nombre"), db::doc_object(r.text("doc")),
                     std::nullopt, r.integer("sold_by_weight") != 0,
                     r.integer("has_variants") != 0 || r.integer("has_own_packs") != 0};
        // Column 5 is p.stock_milli; stock_milli stays empty when it is NULL, rather than reading
        // as 0.
        if (!r.is_null(5)) row.stock_milli = r.integer("stock_milli");
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace negova::modules::almacenes::repo
