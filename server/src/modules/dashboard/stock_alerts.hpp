#pragma once
// Which products are in stock alert and how urgent each is. A product is watched only while it
// keeps a count: availability "stock" (the sale engine takes no units from the other modes) and
// a stock of its own. It is in alert at or below its minimum: its own `stock_minimo`, else the
// organization's general minimum M. At or below 0 it is "agotado", at or below the critical level
// C "critical", else "warning".

#include "modules/organization/alert_thresholds.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace negova::modules::dashboard {

enum class AlertLevel { agotado, critical, warning };

/// "agotado", "critical" or "warning", as the alerts screen names them.
std::string_view level_name(AlertLevel level);

/// True when the product (as the catalogue answers it) keeps a count the alerts watch.
bool keeps_count(const boost::json::object& product);

/// The level of a product keeping `stock_milli` (thousandths), or nothing when it is above its
/// minimum (`minimum_milli`, else M).
std::optional<AlertLevel> product_level(std::int64_t stock_milli, std::optional<std::int64_t> minimum_milli,
                                        const organization::AlertThresholds& thresholds);

/// What to buy, in thousandths: max(1, minimum − stock).
std::int64_t suggested_milli(std::int64_t stock_milli, std::optional<std::int64_t> minimum_milli,
                             const organization::AlertThresholds& thresholds);

/// False for the roles that never see stock alerts: waiters ("mesero") and kitchen staff
/// ("cocina"). Their screens are the floor and the kitchen; the request is refused, not emptied.
bool may_see_alerts(std::string_view role);

}  // namespace negova::modules::dashboard
