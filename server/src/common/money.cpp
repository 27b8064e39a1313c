#include "common/money.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace negova::common {
namespace {

std::int64_t power_of_ten(int exponent) {
    std::int64_t value = 1;
    while (exponent-- > 0) value *= 10;
    return value;
}

}  // namespace

std::int64_t to_cents(double amount) {
    if (!std::isfinite(amount)) throw MoneyError("monto no es un número válido");
    if (std::fabs(amount) > kMaxAmount) throw MoneyError("monto fuera de rango");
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

    // |amount| × 100 = digits × 10^shift
    const int shift = exponent - (digit_count - 1) + 2;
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

double from_cents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

}  // namespace negova::common
