/*
 * Reads typed documents and phones into their parts and writes documents back as text. Both
 * readers keep only the digits, so hyphens, dots and spaces never matter. A document's letter is
 * taken only from its first non-blank character.
 */
#include "modules/clientes/customer_rules.hpp"

#include "common/validation.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace negova::modules::clientes {
namespace {

constexpr std::string_view kLetters = "VEPJG";
constexpr std::array<std::string_view, 7> kMobilePrefixes = {"0412", "0414", "0416", "0418", "0422", "0424", "0426"};
// Allowed digit counts are inclusive: 5 through 12.
constexpr std::size_t kMinDigits = 5;
constexpr std::size_t kMaxDigits = 12;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string digits_of(std::string_view text) {
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), is_digit);
    return out;
}

}  // namespace

std::optional<Documento> read_documento(std::string_view field, std::string_view text) {
    // Leading blanks are skipped so that " E 1234567" still reads its letter.
    const auto start = std::find_if(text.begin(), text.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    const auto rest = text.substr(static_cast<std::size_t>(start - text.begin()));
    Documento out{"V", digits_of(rest)};
    // Digits are checked before the letter, so "X-" without digits answers nothing instead of
    // refusing the letter.
    if (out.digits.empty()) return std::nullopt;
    // Only a letter in first place counts; text starting with a digit keeps V.
    if (!rest.empty() && std::isalpha(static_cast<unsigned char>(rest.front()))) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest.front())));
        if (kLetters.find(letter) == std::string_view::npos) {
            throw common::ValidationError(std::string(field), "El documento debe comenzar con V, E, P, J o G");
        }
        out.prefijo = std::string(1, letter);
    }
    if (out.digits.size() < kMinDigits || out.digits.size() > kMaxDigits) {
        throw common::ValidationError(std::string(field), "La cédula o RIF debe tener entre 5 y 12 dígitos");
    }
    return out;
}

std::string documento_text(const Documento& d) {
    // Only 9 digits under J or G are split, 8 then 1; other lengths are written whole.
    const bool rif = (d.prefijo == "J" || d.prefijo == "G") && d.digits.size() == 9;
    return d.prefijo + "-" + (rif ? d.digits.substr(0, 8) + "-" + d.digits.substr(8) : d.digits);
}

Telefono split_telefono(std::string_view text) {
    auto digits = digits_of(text);
    // Fewer than 10 digits never take a prefix, whatever they start with.
    if (digits.size() >= 10) {
        for (const auto prefix : kMobilePrefixes) {
            if (digits.starts_with(prefix)) return {std::string(prefix), digits.substr(prefix.size())};
        }
    }
    return {"", std::move(digits)};
}

}  // namespace negova::modules::clientes
