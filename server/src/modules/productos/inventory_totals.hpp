#pragma once
// The inventory's totals per warehouse: products, value, with stock, without cost, repeated.
// Reading them costs a pass over the organization's products, so they are kept per organization
// and reused while its inventory version stands; every product write and stock change moves the
// version in the same transaction (touch).

#include "db/database.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace negova::modules::productos {

struct Summary {
    std::int64_t productos = 0;
    std::int64_t valor_usd_cents = 0;
    std::int64_t con_stock = 0;
    std::int64_t sin_costo = 0;
    std::int64_t repetidos = 0;
};

struct WarehouseTotals {
    std::int64_t productos = 0;
    std::int64_t valor_cents_milli = 0;  // price cents × stock thousandths, rounded once when read
    std::int64_t con_stock = 0;
    std::int64_t sin_costo = 0;
    std::int64_t repetidos = 0;
};

struct InventoryTotals {
    std::map<std::string, WarehouseTotals, std::less<>> by_warehouse;
    /// One warehouse's totals (zeros when it holds nothing); empty: every warehouse.
    Summary of(std::string_view warehouse_id) const;
};

/// Marks the organization's inventory as changed; call inside the writing transaction.
void touch_inventory(db::Tx& tx, std::string_view org_id);

class TotalsCache {
public:
    /// The organization's totals as of this transaction: kept ones while the version stands.
    InventoryTotals get(db::Tx& tx, const std::string& org_id);

private:
    struct Entry {
        std::int64_t version;
        InventoryTotals totals;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace negova::modules::productos
