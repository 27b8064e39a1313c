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

/// floor(x × 100 + 0.5), computed on the shortest decimal text of `x` so that binary
/// representation does not move a half cent: 1.005 gives 101, -1.005 gives -100.
std::int64_t to_cents(double amount);

/// Cents back to units for JSON output; 101 gives 1.01.
double from_cents(std::int64_t cents);

}  // namespace negova::common
