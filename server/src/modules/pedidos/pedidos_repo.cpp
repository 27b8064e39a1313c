/*
 * SQL access to the pedidos table. Every statement filters on org_id, so one organization can
 * neither read nor delete another's rows. Rows are read back positionally through kColumns and
 * entry_of, and the free-form doc is stored as serialized JSON text.
 */
#include "modules/pedidos/pedidos_repo.hpp"

#include "db/collection.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace negova::modules::pedidos::repo {
namespace {

// The column order must match the indexes 0 to 11 that entry_of reads, so adding a column means
// changing both.
constexpr std::string_view kColumns =
    "_id, producto_id, variante_id, presentacion_id, delta_milli, cantidad_milli, costo_usd_micros,"
    " costo_bs_micros, fecha_pedido, compra_id, doc, created_at";

// Column 10 holds the serialized doc and is parsed back into an object; as_object throws if the
// stored text is not a JSON object.
StockEntry entry_of(const db::Row& r) {
    return {r.text(0),    r.text(1),    r.text(2),    r.text(3), r.integer(4),
            r.integer(5), r.integer(6), r.integer(7), r.text(8), r.text(9),
            boost::json::parse(r.text(10)).as_object(), r.text(11)};
}

}  // namespace

void insert(db::Tx& tx, std::string_view org_id, const StockEntry& e) {
    // $13 is bound twice, so created_at and updated_at start out equal. The three optional ids go
    // through db::text_or_null.
    tx.execute("INSERT INTO pedidos (_id, org_id, producto_id, variante_id, presentacion_id, delta_milli,"
               " cantidad_milli, costo_usd_micros, costo_bs_micros, fecha_pedido, compra_id, doc, created_at,"
               " updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $13)",
               {e.id, std::string(org_id), e.producto_id, db::text_or_null(e.variante_id), db::text_or_null(e.presentacion_id),
                e.delta_milli, e.cantidad_milli, e.costo_usd_micros, e.costo_bs_micros, e.fecha_pedido,
                db::text_or_null(e.compra_id), boost::json::serialize(e.doc), e.created_at});
}

std::optional<StockEntry> find(db::Tx& tx, std::string_view org_id, std::string_view id) {
    const auto r = tx.query("SELECT " + std::string(kColumns) + " FROM pedidos WHERE org_id = $1 AND _id = $2",
                            {std::string(org_id), std::string(id)});
    // An unknown id and another organization's id look the same: both give nullopt.
    if (r.empty()) return std::nullopt;
    return entry_of(r.rows.front());
}

std::vector<StockEntry> for_product(db::Tx& tx, std::string_view org_id, std::string_view producto_id) {
    std::vector<StockEntry> out;
    // created_at and then _id break ties between entries of the same day, so the order is stable
    // even when timestamps coincide.
    for (const auto& r : tx.query("SELECT " + std::string(kColumns) +
                                      " FROM pedidos WHERE org_id = $1 AND producto_id = $2"
                                      " ORDER BY fecha_pedido DESC, created_at DESC, _id DESC",
                                  {std::string(org_id), std::string(producto_id)}).rows) {
        out.push_back(entry_of(r));
    }
    return out;
}

void remove(db::Tx& tx, std::string_view org_id, std::string_view id) {
    // Deleting an id that is missing for this organization affects nothing; callers check with
    // find first.
    tx.execute("DELETE FROM pedidos WHERE org_id = $1 AND _id = $2", {std::string(org_id), std::string(id)});
}

}  // namespace negova::modules::pedidos::repo
