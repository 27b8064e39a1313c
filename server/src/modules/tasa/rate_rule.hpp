#pragma once
// The rate in force for a rate key: the rule every screen that charges uses, on the service too,
// so what a re-pricing stores matches what the point of sale would charge.

#include <boost/json/value.hpp>

#include <string_view>

namespace negova::modules::tasa {

/// The keys a person may choose.
bool is_rate_key(std::string_view key);

/// Bolívares per unit for `key` from the rate record `record` (may be null) and the
/// organization's custom rate `custom` (0 when none): "personalizada" with a custom rate above 0
/// is that rate; "oficial", "paralelo", "euro" that member; "promedio" the mean of oficial and
/// paralelo when both are known, else whichever is; failing all, the first known of oficial,
/// the record's own average, paralelo, euro, the custom rate. 0 when nothing is known.
double rate_in_force(const boost::json::value& record, std::string_view key, double custom);

}  // namespace negova::modules::tasa
