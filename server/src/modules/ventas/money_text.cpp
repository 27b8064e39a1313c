/*
 * Formats signed cent amounts as es-VE text: whole units grouped in threes with dots, then a comma
 * and two cent digits.
 */
#include "modules/ventas/money_text.hpp"

namespace negova::modules::ventas {
namespace {

// es-VE: "." between thousands, "," before two decimals.
std::string number_text(std::int64_t cents) {
    const bool negative = cents < 0;
    const auto magnitude = negative ? -static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    const auto units = std::to_string(magnitude / 100);
    std::string grouped;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A dot goes before each digit that has a multiple of three digits after it: 1234567 cents
        // gives units "12345", which becomes "12.345" and then "12.345,67".
        if (i > 0 && (units.size() - i) % 3 == 0) grouped += '.';
        grouped += units[i];
    }
    const auto rest = magnitude % 100;
    return (negative ? "-" : "") + grouped + "," + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

std::string dollars_text(std::int64_t cents) { return "$" + number_text(cents); }

std::string bolivares_text(std::int64_t cents) { return "Bs. " + number_text(cents); }

}  // namespace negova::modules::ventas
