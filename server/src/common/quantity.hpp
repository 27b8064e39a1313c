#pragma once
// Quantities (stock, units sold or moved) are held as integers of 1/1000, so goods sold by
// weight keep three decimals exactly and whole units stay whole.

#include <boost/json/value.hpp>

#include <cstdint>

namespace negova::common {

inline constexpr std::int64_t kQuantityScale = 1000;

/// to_scaled(quantity, 3); refuses what cannot be a quantity (MoneyError).
std::int64_t to_milli(double quantity);

/// A quantity for JSON: a whole number as an integer, otherwise a number with its decimals.
boost::json::value quantity_json(std::int64_t milli);

}  // namespace negova::common
