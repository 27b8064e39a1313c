/*
 * Converts quantities to thousandths with to_scaled and back for JSON: 3000 becomes the integer 3,
 * 2500 becomes 2.5.
 */
#include "common/quantity.hpp"

#include "common/money.hpp"

namespace negova::common {

std::int64_t to_milli(double quantity) { return to_scaled(quantity, 3); }

boost::json::value quantity_json(std::int64_t milli) {
    if (milli % kQuantityScale == 0) return milli / kQuantityScale;
    return static_cast<double>(milli) / static_cast<double>(kQuantityScale);
}

}  // namespace negova::common
