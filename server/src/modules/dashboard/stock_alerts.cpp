/*
 * Implements the stock-alert rule declared alongside: which products are watched, their level, the
 * purchase suggestion and the roles refused. Quantities are integers in thousandths of a unit. The
 * organization's thresholds are whole units and are scaled by kQuantityScale before any
 * comparison.
 */
#include "modules/dashboard/stock_alerts.hpp"

#include "common/quantity.hpp"

#include <algorithm>

namespace negova::modules::dashboard {

std::string_view level_name(AlertLevel level) {
    switch (level) {
        case AlertLevel::agotado: return "agotado";
        case AlertLevel::critical: return "critical";
        case AlertLevel::warning: return "warning";
    }
    // Reached only by a value outside the three named levels.
    return "warning";
}

bool keeps_count(const boost::json::object& product) {
    const auto* mode = product.if_contains("availability_mode");
    // An absent or null mode counts as "stock". The product must also hold a numeric stock, so a
    // null stock is unwatched.
    const bool counted_mode = !mode || mode->is_null() || (mode->is_string() && mode->get_string() == "stock");
    const auto* stock = product.if_contains("stock");
    return counted_mode && stock && stock->is_number();
}

namespace {

std::int64_t minimum_of(std::optional<std::int64_t> minimum_milli, const organization::AlertThresholds& t) {
    // Without an own minimum the general one is scaled, e.g. M 10 gives 10000.
    return minimum_milli.value_or(t.alerta_defecto * common::kQuantityScale);
}

}  // namespace

std::optional<AlertLevel> product_level(std::int64_t stock_milli, std::optional<std::int64_t> minimum_milli,
                                        const organization::AlertThresholds& thresholds) {
    // Checked first, so a stock of 0 is agotado even under an own minimum of 0.
    if (stock_milli <= 0) return AlertLevel::agotado;
    if (stock_milli > minimum_of(minimum_milli, thresholds)) return std::nullopt;
    // Reached only at or below the minimum, so an own minimum below C keeps the product clear
    // above that minimum.
    if (stock_milli <= thresholds.critico * common::kQuantityScale) return AlertLevel::critical;
    return AlertLevel::warning;
}

std::int64_t suggested_milli(std::int64_t stock_milli, std::optional<std::int64_t> minimum_milli,
                             const organization::AlertThresholds& thresholds) {
    // At or above the minimum the difference is 0 or negative, so the floor of one unit applies,
    // e.g. stock 10 at M 10 suggests 1000.
    return std::max(common::kQuantityScale, minimum_of(minimum_milli, thresholds) - stock_milli);
}

bool may_see_alerts(std::string_view role) { return role != "mesero" && role != "cocina"; }

}  // namespace negova::modules::dashboard
