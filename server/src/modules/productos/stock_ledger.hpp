#pragma once
// The stock ledger: the one way any product's, variant's or pack's count changes. Each change is
// a conditional update (it cannot take a count below zero unless the caller allows it) and a
// movement row with the count it left. Sales, purchases, transfers and voids call it inside the
// transaction of the operation that causes the change; nothing else writes stock.

#include "db/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::productos {

/// Where a change lands: the product's own count, one of its variants, or one pack's own count.
struct StockTarget {
    std::string producto_id;
    std::string variante_id;      // empty unless a variant
    std::string presentacion_id;  // empty unless a pack with its own count
};

struct StockChange {
    std::string org_id;
    StockTarget target;
    std::int64_t delta_milli = 0;
    std::string motivo;      // venta, compra, transferencia, ajuste, inicial, anulacion …
    std::string referencia;  // the sale, purchase or transfer that caused it; may be empty
    std::string user_id;
    /// A replayed offline sale is recorded even when the count falls below zero.
    bool allow_negative = false;
};

/// Applies the change and answers the new count. A product without a count starts from 0.
/// Refuses with 404 a target that does not exist in the organization (or a deleted product) and
/// with 422 "Stock insuficiente …" a change that would take the count below zero.
std::int64_t apply_stock_change(db::Tx& tx, const StockChange& change, std::string_view at);

/// Sets a count to `level` and records the difference (an edit of the stock). `level` none makes
/// the product, or a pack, keep no count of its own; a variant always keeps one.
void set_stock_level(db::Tx& tx, const StockChange& where, std::optional<std::int64_t> level, std::string_view at);

}  // namespace negova::modules::productos
