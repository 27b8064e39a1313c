#pragma once
// The organization's stock-alert thresholds: the general minimum M (a product without its own
// minimum is in alert at or below it) and the critical level C. Both the screen and the service
// clamp them the same way, so a stored pair is always usable: 1 ≤ M ≤ 99,999 and 1 ≤ C < M
// (C is 1 when M is 1).

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstdint>

namespace negova::modules::organization {

inline constexpr std::int64_t kDefaultAlertMinimum = 10;
inline constexpr std::int64_t kDefaultCriticalLevel = 3;
inline constexpr std::int64_t kMaxAlertMinimum = 99'999;

struct AlertThresholds {
    std::int64_t alerta_defecto = kDefaultAlertMinimum;
    std::int64_t critico = kDefaultCriticalLevel;
};

/// M rounded and clamped to 1–99,999 (10 when not a finite number); C rounded and clamped to
/// 1–(M − 1), at least 1 (3 when not a finite number). A number may come as JSON text ("12").
AlertThresholds clamp_thresholds(const boost::json::value& alerta_defecto, const boost::json::value& critico);

/// The pair stored in the organization's record, or the defaults (10 and 3) when it has none.
AlertThresholds stored_thresholds(const boost::json::object& org_doc);

/// Merges the members `alerta_defecto` and `critico` that `body` sends over `current` (a member
/// left out keeps its value), clamped as above.
AlertThresholds merged_thresholds(const AlertThresholds& current, const boost::json::object& body);

/// The record's member that keeps the pair; the general settings never write it.
inline constexpr std::string_view kThresholdsMember = "config_umbrales";

/// {alerta_defecto, critico}, as the record keeps it and the alerts answer it.
boost::json::object thresholds_json(const AlertThresholds& t);

}  // namespace negova::modules::organization
