/*
 * Computes per-warehouse inventory totals for an organization in SQL and caches them per
 * organization, keyed by the version number held in inventario_version. touch_inventory raises
 * that version inside the writing transaction. TotalsCache::get reads the version in the caller's
 * transaction, returns the kept totals while it still matches, and otherwise recomputes and stores
 * them under a mutex. InventoryTotals::of then adds up one warehouse or all of them into a Summary
 * and turns the accumulated value into cents.
 */
#include "modules/productos/inventory_totals.hpp"

#include "common/money.hpp"

namespace negova::modules::productos {
namespace {

// Organizations kept at most; beyond it the cache starts over (a service holds a few).
constexpr std::size_t kMaxKept = 1000;

// An organization with no row reads as version 0, so totals computed before its first touch are
// kept under version 0 until a write creates the row.
std::int64_t inventory_version(db::Tx& tx, const std::string& org_id) {
    const auto r = tx.query("SELECT version FROM inventario_version WHERE org_id = $1", {org_id});
    return r.empty() ? 0 : r.rows.front().integer(0);
}

InventoryTotals compute(db::Tx& tx, const std::string& org_id) {
    InventoryTotals out;
    constexpr std::string_view kLive = " WHERE p.org_id = $1 AND p.deleted_at IS NULL";
    // The first query counts every live product and products without cost (null or not positive).
    // Value and with-stock count only products without variants that hold positive stock, each
    // valued at price cents times stock thousandths.
    for (const auto& r : tx.query(
             "SELECT p.warehouse_id, COUNT(*),"
             " COALESCE(SUM(CASE WHEN p.has_variants = 0 AND p.stock_milli > 0 THEN p.precio_usd_cents * p.stock_milli ELSE 0 END), 0),"
             " COALESCE(SUM(CASE WHEN p.has_variants = 0 AND p.stock_milli > 0 THEN 1 ELSE 0 END), 0),"
             " COALESCE(SUM(CASE WHEN p.costo_usd_micros IS NULL OR p.costo_usd_micros <= 0 THEN 1 ELSE 0 END), 0)"
             " FROM productos p" + std::string(kLive) + " GROUP BY p.warehouse_id", {org_id}).rows) {
        // operator[] creates the warehouse's entry on first sight; later queries add to it, or
        // create it for a warehouse the first query did not return.
        auto& s = out.by_warehouse[r.text(0)];
        s.productos = r.integer(1);
        s.valor_cents_milli += r.integer(2);
        s.con_stock = r.integer(3);
        s.sin_costo = r.integer(4);
    }
    // A product with variants has stock when one of its active variants does.
    for (const auto& r : tx.query(
             "SELECT p.warehouse_id, COUNT(DISTINCT p._id), COALESCE(SUM(COALESCE(v.precio_usd_cents, p.precio_usd_cents) * v.stock_milli), 0)"
             " FROM producto_variantes v JOIN productos p ON p._id = v.producto_id" + std::string(kLive) +
                 " AND v.activa = 1 AND v.stock_milli > 0 AND p.has_variants = 1 GROUP BY p.warehouse_id", {org_id}).rows) {
        // COUNT(DISTINCT) counts a product with several stocked active variants once. A variant
        // without its own price is valued at the product's price.
        auto& s = out.by_warehouse[r.text(0)];
        s.con_stock += r.integer(1);
        s.valor_cents_milli += r.integer(2);
    }
    for (const auto& r : tx.query(
             "SELECT p.warehouse_id, COALESCE(SUM(pr.precio_usd_cents * pr.stock_propio_milli), 0)"
             " FROM producto_presentaciones pr JOIN productos p ON p._id = pr.producto_id" + std::string(kLive) +
                 " AND pr.activa = 1 AND pr.stock_propio_milli > 0 GROUP BY p.warehouse_id", {org_id}).rows) {
        // A pack's own stock adds only to the value; it changes no product count.
        out.by_warehouse[r.text(0)].valor_cents_milli += r.integer(1);
    }
    // Repeated: products sharing their folded name with another in the same warehouse.
    for (const auto& r : tx.query(
             "SELECT warehouse_id, SUM(n) FROM (SELECT p.warehouse_id, COUNT(*) AS n FROM productos p" + std::string(kLive) +
                 " GROUP BY p.warehouse_id, p.nombre_orden HAVING COUNT(*) > 1) AS repeated GROUP BY warehouse_id", {org_id}).rows) {
        // Sums the sizes of the groups that repeat, so three products with the same nombre_orden
        // in one warehouse add 3, not 2.
        out.by_warehouse[r.text(0)].repetidos = r.integer(1);
    }
    return out;
}

}  // namespace

Summary InventoryTotals::of(std::string_view warehouse_id) const {
    Summary out;
    std::int64_t value = 0;
    for (const auto& [warehouse, s] : by_warehouse) {
        // An empty id adds up every warehouse; an id with no entry gives all zeros.
        if (!warehouse_id.empty() && warehouse != warehouse_id) continue;
        out.productos += s.productos;
        value += s.valor_cents_milli;
        out.con_stock += s.con_stock;
        out.sin_costo += s.sin_costo;
        out.repetidos += s.repetidos;
    }
    // The thousandths are divided out once, on the summed total. For example, 2 units (2000
    // thousandths) at 150 cents give 300000, which reads as 300 cents.
    out.valor_usd_cents = common::mul_div_half_up(value, 1, 1000);
    return out;
}

void touch_inventory(db::Tx& tx, std::string_view org_id) {
    // The first touch creates version 1 and each later touch adds one. Since this runs in the
    // writer's transaction, the new version and the write become visible together.
    tx.execute("INSERT INTO inventario_version (org_id, version) VALUES ($1, 1)"
               " ON CONFLICT (org_id) DO UPDATE SET version = inventario_version.version + 1",
               {std::string(org_id)});
}

InventoryTotals TotalsCache::get(db::Tx& tx, const std::string& org_id) {
    // The version is read in the same transaction that compute would use, so the totals returned
    // match that version.
    const auto version = inventory_version(tx, org_id);
    {
        // The lock covers only the lookup and is released while compute runs. Other organizations
        // are not blocked, and two callers may compute the same organization at once.
        std::lock_guard lock(mutex_);
        if (const auto it = entries_.find(org_id); it != entries_.end() && it->second.version == version) {
            return it->second.totals;
        }
    }
    auto totals = compute(tx, org_id);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(org_id);
    if (it == entries_.end()) {
        // With 1000 organizations kept, a new one empties the whole cache before it is added.
        if (entries_.size() >= kMaxKept) entries_.clear();
        entries_.emplace(org_id, Entry{version, totals});
    } else if (it->second.version < version) {
        it->second = Entry{version, totals};
    }
    return totals;
}

}  // namespace negova::modules::productos
