#pragma once
// A sale's lines priced against the products they name, and the sale's totals and fiscal
// summary, to the cent as the point of sale's cart computes them.

#include "modules/productos/productos_repo.hpp"
#include "modules/productos/stock_ledger.hpp"
#include "modules/ventas/sale_request.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace negova::modules::ventas {

/// What the sales settings and the sale decide for every line.
struct LineRules {
    bool no_inventory = false;         // business_mode "no_inventory": no stock moves
    bool bs_rounding = false;          // allow_bs_rounding: lines may carry their own bolívar amount
    std::int64_t default_vat = 0;      // iva_default_pct in percent units
    std::int64_t rate_units = 0;       // the sale's rate; 0 when none
    std::string warehouse_id;          // the sale's warehouse; empty: any
};

struct PricedLine {
    boost::json::object item;  // the line as the sale record carries it
    std::string shown;         // the product (and its option) as messages name it
    std::int64_t subtotal_cents = 0;
    std::int64_t bs_cents = 0;  // the adjusted amount, else subtotal × rate
    bool bs_adjusted = false;
    bool taxed = false;  // gravado at a rate above 0
    std::int64_t base_cents = 0;
    std::int64_t iva_cents = 0;
    /// Where the line's units leave from, and how many (thousandths); none when no count is kept.
    std::optional<productos::StockTarget> stock;
    std::int64_t stock_milli = 0;
};

/// Prices `item` against `product` (a live product of the organization). ValidationError (422,
/// field "items") for a product of another warehouse, a variant or presentation it does not
/// have, or a fractional quantity of a product not sold by weight.
PricedLine price_line(const SaleItem& item, const productos::repo::StoredProduct& product, const LineRules& rules);

struct SaleTotals {
    std::int64_t usd_cents = 0;
    std::int64_t bs_cents = 0;
    std::int64_t base_cents = 0;    // taxed lines' base
    std::int64_t iva_cents = 0;
    std::int64_t exento_cents = 0;  // lines without VAT
    bool bs_adjusted = false;       // some line carries its own bolívar amount
};

/// Sums of the lines. Bolívares: line by line when the settings allow adjusting them, else the
/// dollar total at the rate; 0 without a rate.
SaleTotals totals_of(const std::vector<PricedLine>& lines, const LineRules& rules);

/// `fiscal` of the sale record: subtotal, base_imponible and iva in both currencies, exento and
/// descuento in dollars, and the default rate in force.
boost::json::object fiscal_json(const SaleTotals& totals, std::int64_t rate_units, std::int64_t default_vat);

}  // namespace negova::modules::ventas
