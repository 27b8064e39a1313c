/*
 * Holds the cart's integer money steps: overflow-checked sums, quantity × price rounded half up,
 * percentages scaled to integer units, and the split of a VAT-inclusive subtotal.
 */
#include "modules/ventas/sale_money.hpp"

#include "common/money.hpp"
#include "common/quantity.hpp"

#include <algorithm>
#include <cmath>

namespace negova::modules::ventas {

std::int64_t add_cents(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) throw common::MoneyError("monto fuera de rango");
    return sum;
}

std::int64_t line_subtotal_cents(std::int64_t quantity_milli, std::int64_t unit_price_cents) {
    return common::mul_div_half_up(quantity_milli, unit_price_cents, common::kQuantityScale);
}

std::int64_t percent_units(double percent) {
    if (!std::isfinite(percent)) return 0;
    return common::to_scaled(std::clamp(percent, 0.0, 100.0), kPercentDecimals);
}

VatSplit vat_inclusive_split(std::int64_t subtotal_cents, std::int64_t rate) {
    if (rate <= 0) return {subtotal_cents, 0};
    // For example, 11600 cents at 160000 units gives 11600 × 1000000 ÷ 1160000 = 10000 base and
    // 1600 VAT.
    const auto base = common::mul_div_half_up(subtotal_cents, kWholePercent, kWholePercent + rate);
    return {base, subtotal_cents - base};
}

}  // namespace negova::modules::ventas
