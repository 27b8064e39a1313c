#pragma once
// SQL of stock entries (the cost history of a product).

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::pedidos::repo {

struct StockEntry {
    std::string id;
    std::string producto_id;
    std::string variante_id;      // empty unless the entry went to a variant
    std::string presentacion_id;  // empty unless it went to a pack's own count
    std::int64_t delta_milli = 0;     // what the entry added to that count
    std::int64_t cantidad_milli = 0;  // base units
    std::int64_t costo_usd_micros = 0;  // unit cost
    std::int64_t costo_bs_micros = 0;
    std::string fecha_pedido;  // YYYY-MM-DD
    std::string compra_id;     // empty unless a purchase invoice made it
    boost::json::object doc;   // rate, supplier, notes, pack details
    std::string created_at;
};

void insert(db::Tx& tx, std::string_view org_id, const StockEntry& entry);
std::optional<StockEntry> find(db::Tx& tx, std::string_view org_id, std::string_view id);
/// Newest first.
std::vector<StockEntry> for_product(db::Tx& tx, std::string_view org_id, std::string_view producto_id);
void remove(db::Tx& tx, std::string_view org_id, std::string_view id);

}  // namespace negova::modules::pedidos::repo
