#pragma once
// SQL of warehouses and of the transfer history.

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::almacenes::repo {

struct Warehouse {
    std::string id;
    std::string nombre;
    bool is_default = false;
    boost::json::object doc;  // descripcion, direccion, color, icon
    std::int64_t product_count = 0;
    std::string created_at;
    std::string updated_at;
};

/// Main first, then by name.
std::vector<Warehouse> list(db::Tx& tx, std::string_view org_id);
std::optional<Warehouse> find(db::Tx& tx, std::string_view org_id, std::string_view id);
void insert(db::Tx& tx, std::string_view org_id, const Warehouse& w, std::string_view at);
void update(db::Tx& tx, std::string_view org_id, const Warehouse& w, std::string_view at);
/// Clears the main mark of every warehouse of the organization.
void clear_main(db::Tx& tx, std::string_view org_id, std::string_view at);
void remove(db::Tx& tx, std::string_view org_id, std::string_view id);
std::int64_t count(db::Tx& tx, std::string_view org_id);

struct Transfer {
    std::string id;
    std::string producto_id;
    std::string from_warehouse_id;
    std::string to_warehouse_id;
    std::int64_t cantidad_milli = 0;
    std::string user_id;
    boost::json::object doc;  // names at the time, unit, note
    std::string created_at;
};

void insert_transfer(db::Tx& tx, std::string_view org_id, const Transfer& t);
/// Newest first.
std::vector<Transfer> transfers(db::Tx& tx, std::string_view org_id, std::int64_t limit, std::int64_t skip);
std::int64_t transfer_count(db::Tx& tx, std::string_view org_id);

/// A person's display name for the history, or "".
std::string user_name(db::Tx& tx, std::string_view user_id);

/// Stock of every live product by link and warehouse, for the transfer dialog.
struct StockRow {
    std::string id;
    std::string link_id;
    std::string warehouse_id;
    std::string nombre;
    boost::json::object doc;
    std::optional<std::int64_t> stock_milli;
    bool sold_by_weight = false;
    bool own_counts = false;  // active variants or packs with their own count
};
std::vector<StockRow> stock_rows(db::Tx& tx, std::string_view org_id);

}  // namespace negova::modules::almacenes::repo
