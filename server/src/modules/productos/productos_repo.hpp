#pragma once
// SQL of products: the product row, its packs and variants, the list and its value summary, the
// column configuration, and the warehouses products are placed in. Stock columns are written
// only by the stock ledger; here new rows start without a count.

#include "common/paging.hpp"
#include "db/database.hpp"
#include "modules/productos/column_config.hpp"
#include "modules/productos/product_record.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::productos::repo {

struct StoredProduct {
    ProductMeta meta;
    std::string link_id;
    ProductRecord record;
};

/// A live product of the organization, with its packs and variants.
std::optional<StoredProduct> find(db::Tx& tx, std::string_view org_id, std::string_view id);

/// Inserts the product without counts (the ledger sets them next).
void insert(db::Tx& tx, std::string_view org_id, const StoredProduct& product, std::string_view at);
/// Writes everything but the counts; new packs and variants start without a count, packs left
/// out are removed (their own count must already be cleared through the ledger).
void update(db::Tx& tx, std::string_view org_id, const StoredProduct& product, std::string_view at);
/// Marks the product deleted; sales and purchases keep its name.
bool soft_delete(db::Tx& tx, std::string_view org_id, std::string_view id, std::string_view at);

/// The copy of a product (same link) kept in `warehouse_id`, if any.
std::optional<std::string> linked_copy(db::Tx& tx, std::string_view org_id, std::string_view link_id,
                                       std::string_view warehouse_id);

struct ListFilter {
    std::string warehouse_id{};  // empty: every warehouse
    std::string search{};        // as typed
    bool sin_costo = false;
    bool repetidos = false;
    bool by_categoria = false;
    bool descending = false;
};

struct ListPage {
    std::vector<StoredProduct> products;
    std::int64_t total = 0;
};

/// `known_total`: the count when the caller has it from the inventory totals.
ListPage list(db::Tx& tx, std::string_view org_id, const ListFilter& filter, const common::Page& page,
              std::optional<std::int64_t> known_total = std::nullopt);

ColumnConfig column_config(db::Tx& tx, std::string_view org_id);
void save_column_config(db::Tx& tx, std::string_view org_id, const ColumnConfig& config, std::string_view at);
/// Drops the values products keep for a removed custom column.
void purge_custom_values(db::Tx& tx, std::string_view org_id, std::string_view column);

/// The organization's warehouses products may be placed in.
bool warehouse_exists(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id);
std::optional<std::string> main_warehouse(db::Tx& tx, std::string_view org_id);

/// The records (as JSON text) of the organization's products, live or deleted, that contain
/// `text`; at most `limit`.
std::vector<std::string> docs_containing(db::Tx& tx, std::string_view org_id, std::string_view text,
                                         std::int64_t limit);

}  // namespace negova::modules::productos::repo
