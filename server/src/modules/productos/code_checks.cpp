/*
 * Checks the text values of an organization's custom product columns and gives back a Spanish
 * message naming the first problem, or nothing when the value passes. custom_field_problem picks
 * the test from the column type. An all-digit barcode gets the check-digit test for its length,
 * any other barcode gets the Code 128 length and printable-ASCII limits, and url, number and
 * qr_code values each get their own test. Any other type accepts every value. is_web_address is
 * also exported for use on its own.
 */
#include "modules/productos/code_checks.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace negova::modules::productos {
namespace {

// Empty text gives false, so an empty barcode never reaches the check-digit test.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// EAN-13 weighs the digits before the check 1, 3, 1 …; EAN-8 and UPC-A weigh them 3, 1, 3 ….
std::optional<std::string> numeric_code_problem(std::string_view code) {
    std::string_view kind;
    switch (code.size()) {
        case 8: kind = "EAN-8"; break;
        case 12: kind = "UPC-A"; break;
        case 13: kind = "EAN-13"; break;
        default:
            return "Código numérico inválido: debe tener 8 dígitos (EAN-8), 12 (UPC-A) o 13 (EAN-13). Tiene " +
                   std::to_string(code.size()) + ".";
    }
    // Only EAN-13 weighs its first digit by 1. EAN-8 and UPC-A start at 3, which is why the weight
    // below compares the index parity against this flag.
    const bool starts_with_one = code.size() == 13;
    int sum = 0;
    // The last digit is the check itself, so the loop stops one short of it.
    for (std::size_t i = 0; i + 1 < code.size(); ++i) {
        // Worked example for EAN-8 "40170725": digits 4,0,1,7,0,7,2 weigh 3,1,3,1,3,1,3, giving
        // 12+0+3+7+0+7+6 = 35, so the check is (10-5)%10 = 5, which matches the last digit.
        const int weight = ((i % 2 == 0) == starts_with_one) ? 1 : 3;
        sum += (code[i] - '0') * weight;
    }
    // The outer % 10 turns a sum that is already a multiple of ten into check 0 rather than 10.
    const int check = (10 - sum % 10) % 10;
    if (code.back() - '0' != check) {
        return "Dígito verificador incorrecto para " + std::string(kind) + ". Revisa el código escaneado.";
    }
    return std::nullopt;
}

bool is_number_text(std::string_view text) {
    double value = 0;
    // from_chars takes no leading blank or '+'. The end test refuses trailing text, so "1.5x"
    // fails. A value out of range sets an error and fails. isfinite refuses "inf" and "nan", which
    // from_chars itself accepts.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

bool is_web_address(std::string_view url) {
    std::string head(url.substr(0, 8));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto scheme = head.starts_with("https://") ? 8u : head.starts_with("http://") ? 7u : 0u;
    return scheme > 0 && url.size() > scheme &&
           std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

std::optional<std::string> custom_field_problem(std::string_view type, std::string_view value) {
    if (type == "barcode") {
        // Digits only means a retail code, so its length must be 8, 12 or 13 and its check digit
        // must agree. Anything else is treated as Code 128.
        if (all_digits(value)) return numeric_code_problem(value);
        if (value.size() > 48) return "Code 128 no puede superar 48 caracteres.";
        // Code 128 here means bytes 0x20 to 0x7E, so a space passes but accented letters and tabs
        // fail.
        if (std::any_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c > 0x7E; })) {
            return "El código contiene caracteres no válidos para Code 128.";
        }
        return std::nullopt;
    }
    // The remaining types are tested only when their own condition applies; string and date
    // values, and any unlisted type, always pass.
    if (type == "url" && !is_web_address(value)) return "URL inválida. Debe comenzar con https:// o http://";
    if (type == "number" && !is_number_text(value)) return "Debe ser un número válido";
    if (type == "qr_code" && value.size() > 500) return "El texto para QR no puede superar 500 caracteres";
    return std::nullopt;
}

}  // namespace negova::modules::productos
