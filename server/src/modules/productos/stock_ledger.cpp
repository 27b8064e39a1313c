/*
 * Changes stock counts at one of three levels (a product's own count, a variant's, or a pack's own
 * count), chosen by which target ids are set. apply_stock_change first tries a single conditional
 * UPDATE that adds the delta only if the result stays at or above the floor. When that UPDATE
 * returns no row, it re-reads the row to tell a missing target (404) from a refused change (422).
 * Each accepted change goes through record, which refreshes the inventory totals and writes a
 * movement row. set_stock_level turns an absolute level into a delta for apply_stock_change, or
 * clears a count to none. All work runs in the caller's transaction.
 */
#include "modules/productos/stock_ledger.hpp"

#include "common/ids.hpp"
#include "common/json_text.hpp"
#include "common/quantity.hpp"
#include "http/errors.hpp"
#include "modules/productos/inventory_totals.hpp"

#include <boost/json/object.hpp>

#include <limits>

namespace negova::modules::productos {
namespace {

using http::ApiError;
using http::Errc;

// The lowest count a change may leave: zero, or no floor at all for replayed offline sales.
std::int64_t floor_of(const StockChange& c) {
    // With allow_negative the bound is half the int64 minimum, low enough that any count the
    // ledger keeps passes the `>= floor` test in every UPDATE.
    return c.allow_negative ? std::numeric_limits<std::int64_t>::min() / 2 : 0;
}

enum class Level { product, variant, pack };

// A set variant id wins over a pack id; with neither set, the change lands on the product itself.
Level level_of(const StockTarget& t) {
    if (!t.variante_id.empty()) return Level::variant;
    if (!t.presentacion_id.empty()) return Level::pack;
    return Level::product;
}

// The count as stored: none for a product that keeps no count.
std::optional<std::optional<std::int64_t>> current_count(db::Tx& tx, const StockChange& c) {
    const auto& t = c.target;
    db::Result r;
    switch (level_of(t)) {
        case Level::product:
            r = tx.query("SELECT stock_milli FROM productos WHERE _id = $1 AND org_id = $2 AND deleted_at IS NULL",
                         {t.producto_id, c.org_id});
            break;
        case Level::variant:
            r = tx.query("SELECT v.stock_milli FROM producto_variantes v JOIN productos p ON p._id = v.producto_id"
                         " WHERE v.producto_id = $1 AND v.org_id = $2 AND v.id = $3 AND p.deleted_at IS NULL",
                         {t.producto_id, c.org_id, t.variante_id});
            break;
        case Level::pack:
            r = tx.query("SELECT pr.stock_propio_milli FROM producto_presentaciones pr JOIN productos p ON p._id = pr.producto_id"
                         " WHERE pr.producto_id = $1 AND pr.org_id = $2 AND pr.id = $3 AND p.deleted_at IS NULL",
                         {t.producto_id, c.org_id, t.presentacion_id});
            break;
    }
    if (r.empty()) return std::nullopt;
    const auto& row = r.rows.front();
    return row.is_null(0) ? std::optional<std::int64_t>() : std::optional<std::int64_t>(row.integer(0));
}

// The conditional update: answers the new count, or nothing when the floor refused it.
std::optional<std::int64_t> conditional_update(db::Tx& tx, const StockChange& c, std::string_view at) {
    const auto& t = c.target;
    db::Result r;
    switch (level_of(t)) {
        case Level::product:
            r = tx.query("UPDATE productos SET stock_milli = COALESCE(stock_milli, 0) + $3, updated_at = $5"
                         " WHERE _id = $1 AND org_id = $2 AND deleted_at IS NULL AND COALESCE(stock_milli, 0) + $3 >= $4"
                         " RETURNING stock_milli",
                         {t.producto_id, c.org_id, c.delta_milli, floor_of(c), std::string(at)});
            break;
        case Level::variant:
            r = tx.query("UPDATE producto_variantes SET stock_milli = stock_milli + $4"
                         " WHERE producto_id = $1 AND org_id = $2 AND id = $3 AND stock_milli + $4 >= $5 RETURNING stock_milli",
                         {t.producto_id, c.org_id, t.variante_id, c.delta_milli, floor_of(c)});
            break;
        case Level::pack:
            r = tx.query("UPDATE producto_presentaciones SET stock_propio_milli = COALESCE(stock_propio_milli, 0) + $4"
                         " WHERE producto_id = $1 AND org_id = $2 AND id = $3 AND COALESCE(stock_propio_milli, 0) + $4 >= $5"
                         " RETURNING stock_propio_milli",
                         {t.producto_id, c.org_id, t.presentacion_id, c.delta_milli, floor_of(c)});
            break;
    }
    if (r.empty()) return std::nullopt;
    // Variant and pack rows get no updated_at here, so the parent product's timestamp moves
    // instead, and only after the count change went through.
    if (level_of(t) != Level::product) {
        tx.execute("UPDATE productos SET updated_at = $3 WHERE _id = $1 AND org_id = $2", {t.producto_id, c.org_id, std::string(at)});
    }
    return r.rows.front().integer(0);
}

// Every count change ends here, so here the inventory's totals learn of it.
void record(db::Tx& tx, const StockChange& c, std::int64_t delta, std::int64_t left, std::string_view at) {
    touch_inventory(tx, c.org_id);
    tx.execute(
        "INSERT INTO stock_movimientos (_id, org_id, producto_id, variante_id, presentacion_id, delta_milli,"
        " stock_milli, motivo, referencia, user_id, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)",
        {common::new_id(), c.org_id, c.target.producto_id,
         c.target.variante_id.empty() ? db::Value(nullptr) : db::Value(c.target.variante_id),
         c.target.presentacion_id.empty() ? db::Value(nullptr) : db::Value(c.target.presentacion_id), delta, left,
         c.motivo, c.referencia.empty() ? db::Value(nullptr) : db::Value(c.referencia),
         c.user_id.empty() ? db::Value(nullptr) : db::Value(c.user_id), std::string(at)});
}

}  // namespace

std::int64_t apply_stock_change(db::Tx& tx, const StockChange& c, std::string_view at) {
    const auto left = conditional_update(tx, c, at);
    if (!left) {
        // The re-read runs only after a refusal. It answers nothing only when the target is gone;
        // otherwise the floor refused the change, and the stored count (NULL read as 0) is
        // reported as available.
        const auto current = current_count(tx, c);
        if (!current) throw ApiError(Errc::not_found, "Producto no encontrado");
        const auto name = tx.query("SELECT nombre FROM productos WHERE _id = $1", {c.target.producto_id});
        const auto available = common::quantity_json(current->value_or(0));
        throw ApiError(Errc::invalid_input,
                       "Stock insuficiente de " + name.rows.front().text(0) + ": disponible " +
                           common::json_text(available),
                       boost::json::object{{"reason", "insufficient_stock"},
                                           {"producto_id", c.target.producto_id},
                                           {"disponible", available}});
    }
    // The movement keeps the requested delta and the count the UPDATE returned, so each row shows
    // the level right after that change.
    record(tx, c, c.delta_milli, *left, at);
    return *left;
}

void set_stock_level(db::Tx& tx, const StockChange& where, std::optional<std::int64_t> level, std::string_view at) {
    const auto current = current_count(tx, where);
    if (!current) throw ApiError(Errc::not_found, "Producto no encontrado");
    // Comparing the stored optional with the requested one makes a no-op edit write nothing,
    // whether none to none or 2000 to 2000.
    if (*current == level) return;
    // A product or pack without a count counts as 0 here, matching the COALESCE in the update.
    const auto now = current->value_or(0);
    if (!level) {
        switch (level_of(where.target)) {
            case Level::product:
                tx.execute("UPDATE productos SET stock_milli = NULL, updated_at = $3 WHERE _id = $1 AND org_id = $2",
                           {where.target.producto_id, where.org_id, std::string(at)});
                break;
            case Level::pack:
                tx.execute("UPDATE producto_presentaciones SET stock_propio_milli = NULL"
                           " WHERE producto_id = $1 AND org_id = $2 AND id = $3",
                           {where.target.producto_id, where.org_id, where.target.presentacion_id});
                break;
            case Level::variant: throw std::logic_error("a variant always keeps a count");
        }
        // Clearing a count of 2000 records a movement of -2000 leaving 0; clearing one already at
        // 0 writes no movement but still refreshes the inventory totals.
        if (now != 0) {
            record(tx, where, -now, 0, at);
        } else {
            touch_inventory(tx, where.org_id);
        }
        return;
    }
    auto change = where;
    // Stored 2000 with level 5000 gives delta 3000. Level -1000 gives -3000, which the lifted
    // floor lets through instead of answering 422.
    change.delta_milli = *level - now;
    change.allow_negative = true;  // an edit may set any level the editor accepts
    apply_stock_change(tx, change, at);
}

}  // namespace negova::modules::productos
