#pragma once
// Money is held as integer cents (dollars and bolívares alike). Amounts arrive as JSON numbers
// and are rounded half-up to cents exactly as the interface rounds them.

#include <cstdint>
#include <stdexcept>

namespace negova::common {

/// Largest amount accepted, in units (dollars or bolívares): far beyond any real price or total,
/// and small enough that every cent is exact in a double and in an int64.
inline constexpr double kMaxAmount = 1e13;

/// Raised for an amount that cannot be money: NaN, infinite or beyond kMaxAmount.
struct MoneyError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

/// Rates (bolívares per dollar or euro) are held as integers of 1/10000.
inline constexpr int kRateDecimals = 4;
inline constexpr std::int64_t kRateScale = 10'000;

/// Purchase costs are held as integers of 1/1000000 (invoices carry unit costs to 6 decimals).
inline constexpr int kCostDecimals = 6;

/// floor(x × 10^decimals + 0.5), computed on the shortest decimal text of `x` so that binary
/// representation does not move a half: to_scaled(1.005, 2) gives 101, of -1.005 gives -100.
/// Refuses what cannot be money (MoneyError); `decimals` is 0 to 6.
std::int64_t to_scaled(double amount, int decimals);

/// to_scaled(amount, 2).
std::int64_t to_cents(double amount);

/// to_scaled(rate, 4).
std::int64_t to_rate_units(double rate);

/// value × times ÷ over, exact (no binary product), rounded half up towards +∞ like to_cents.
/// `over` must be positive. Example: $1.23 at 36.5 is mul_div_half_up(123, 365000, kRateScale)
/// = 4490 bolívar cents (44.895 rounds up), never the binary product's 4489.
std::int64_t mul_div_half_up(std::int64_t value, std::int64_t times, std::int64_t over);

/// Bolívar cents for cents of a foreign amount at a rate in 1/10000 units.
std::int64_t bs_cents(std::int64_t foreign_cents, std::int64_t rate_units);

/// Cents of the foreign amount for bolívar cents at a rate in 1/10000 units (> 0).
std::int64_t foreign_cents(std::int64_t bs_cents, std::int64_t rate_units);

/// Cents back to units for JSON output; 101 gives 1.01.
double from_cents(std::int64_t cents);

/// to_scaled(amount, 6), for costs.
std::int64_t to_micros(double amount);

/// Micro-units back to units for JSON output.
double from_micros(std::int64_t micros);

}  // namespace negova::common
