#pragma once
// The cart's money steps, to the cent as the point of sale computes them: a line is quantity ×
// unit price, prices include VAT and split into a taxable base and its VAT, and each result is
// rounded half up on exact decimals. contract/money-cases.json pins every step for both sides.

#include <cstdint>

namespace negova::modules::ventas {

/// Percentages are held as integers of 1/10000 of a percent point.
inline constexpr int kPercentDecimals = 4;
inline constexpr std::int64_t kWholePercent = 100 * 10'000;

/// a + b; common::MoneyError when the sum leaves the range of cents.
std::int64_t add_cents(std::int64_t a, std::int64_t b);

/// quantity (thousandths) × unit price (cents), in cents.
std::int64_t line_subtotal_cents(std::int64_t quantity_milli, std::int64_t unit_price_cents);

/// A percentage as units of kPercentDecimals, kept within 0–100; what is not a finite number is 0.
std::int64_t percent_units(double percent);

struct VatSplit {
    std::int64_t base_cents = 0;
    std::int64_t iva_cents = 0;
};

/// A VAT-inclusive subtotal split at `rate` (percent units): base = subtotal ÷ (1 + rate), and
/// the VAT is the rest. A rate of 0 leaves it all base.
VatSplit vat_inclusive_split(std::int64_t subtotal_cents, std::int64_t rate);

}  // namespace negova::modules::ventas
