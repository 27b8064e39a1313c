#include "common/money.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace negova::common {
namespace {

std::int64_t power_of_ten(int exponent) {
    std::int64_t value = 1;
    while (exponent-- > 0) value *= 10;
    return value;
}

}  // namespace

std::int64_t to_scaled(double amount, int decimals) {
    if (decimals < 0 || decimals > kCostDecimals) throw MoneyError("escala de decimales no válida");
    if (!std::isfinite(amount)) throw MoneyError("monto no es un número válido");
    // The second bound keeps the scaled integer inside an int64 at six decimals.
    if (std::fabs(amount) > kMaxAmount || std::fabs(amount) * static_cast<double>(power_of_ten(decimals)) > 9e18) {
        throw MoneyError("monto fuera de rango");
    }
    if (amount == 0) return 0;

    // Shortest round-trip text, e.g. 1.005 → "1.005e+00": the decimal the sender wrote.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(amount), std::chars_format::scientific);
    const std::string_view repr(text, written.ptr - text);
    const auto e_pos = repr.find('e');

    std::int64_t digits = 0;
    int digit_count = 0;
    for (char c : repr.substr(0, e_pos)) {
        if (c == '.') continue;
        digits = digits * 10 + (c - '0');
        ++digit_count;
    }
    int exponent = 0;
    std::string_view exp_text = repr.substr(e_pos + 1);
    if (exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

    // |amount| × 10^decimals = digits × 10^shift
    const int shift = exponent - (digit_count - 1) + decimals;
    std::int64_t whole = 0;
    bool above_half = false;
    bool exactly_half = false;
    if (shift >= 0) {
        whole = digits * power_of_ten(shift);
    } else if (-shift <= 18) {
        const std::int64_t divisor = power_of_ten(-shift);
        whole = digits / divisor;
        const std::int64_t twice_rest = 2 * (digits % divisor);
        above_half = twice_rest > divisor;
        exactly_half = twice_rest == divisor;
    }
    // Half-up toward +∞: 100.5 → 101 but -100.5 → -100.
    if (amount > 0) return whole + ((above_half || exactly_half) ? 1 : 0);
    return -(whole + (above_half ? 1 : 0));
}

std::int64_t to_cents(double amount) { return to_scaled(amount, 2); }

std::int64_t to_rate_units(double rate) { return to_scaled(rate, kRateDecimals); }

std::int64_t to_micros(double amount) { return to_scaled(amount, kCostDecimals); }

double from_micros(std::int64_t micros) { return static_cast<double>(micros) / 1e6; }

std::int64_t mul_div_half_up(std::int64_t value, std::int64_t times, std::int64_t over) {
    if (over <= 0) throw MoneyError("divisor no válido");
    // 128 bits hold any product of two amounts within kMaxAmount at their scales.
    const __int128 twice = 2 * static_cast<__int128>(value) * times + over;
    const __int128 twice_over = 2 * static_cast<__int128>(over);
    __int128 quotient = twice / twice_over;  // truncates towards zero: floor it
    if (twice % twice_over != 0 && twice < 0) --quotient;
    if (quotient > std::numeric_limits<std::int64_t>::max() || quotient < std::numeric_limits<std::int64_t>::min())
        throw MoneyError("monto fuera de rango");
    return static_cast<std::int64_t>(quotient);
}

std::int64_t bs_cents(std::int64_t foreign_cents, std::int64_t rate_units) {
    return mul_div_half_up(foreign_cents, rate_units, kRateScale);
}

std::int64_t foreign_cents(std::int64_t bs_cents, std::int64_t rate_units) {
    return mul_div_half_up(bs_cents, kRateScale, rate_units);
}

double from_cents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

}  // namespace negova::common
