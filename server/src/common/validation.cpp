/*
 * Turns raw request values into checked values, or into ValidationErrors that carry the field
 * name. Text is trimmed of ASCII whitespace and then measured in code points by its own UTF-8
 * check. email adds the Unicode checks from unicode_text and a shape test. The amount checks
 * convert through to_cents and then apply sign rules.
 */
#include "common/validation.hpp"

#include "common/money.hpp"
#include "common/unicode_text.hpp"

#include <optional>

namespace negova::common {
namespace {

// Only ASCII whitespace is trimmed. A no-break space or other Unicode space at an edge is kept,
// and email later refuses it as an invisible character.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Code points in well-formed UTF-8, or nullopt (NUL, overlongs, surrogates and stray bytes refused).
std::optional<std::size_t> utf8_length(std::string_view text) {
    std::size_t count = 0;
    // count grows once per code point in the loop header, so ñññññ (10 bytes) counts as 5.
    for (std::size_t i = 0; i < text.size(); ++count) {
        // The lead byte sets how many continuation bytes follow and which payload bits it
        // contributes. Bytes 0x80-0xBF and 0xF8-0xFF match no pattern and are refused.
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (lead == 0) return std::nullopt;  // NUL cuts text short in C APIs and libpq
        if (lead < 0x80) { cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
        else return std::nullopt;
        if (i + extra >= text.size()) return std::nullopt;  // truncated sequence
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms are refused by the smallest code point each length may carry: C0 AF
        // decodes to 0x2F, which is below 0x80. Values past U+10FFFF are refused, and so are
        // surrogates: ED A0 80 decodes to 0xD800.
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        i += extra + 1;
    }
    return count;
}

std::string checked_text(std::string_view field, std::string_view value, std::size_t max_chars, bool required) {
    // Trimming comes first, so text of only spaces counts as empty. Validity is checked before
    // emptiness and length, so ill-formed text always gets the invalid-characters message.
    const auto text = trim(value);
    const auto length = utf8_length(text);
    if (!length) throw ValidationError(std::string(field), "El campo " + std::string(field) + " contiene caracteres no válidos");
    if (required && *length == 0) throw ValidationError(std::string(field), "El campo " + std::string(field) + " es obligatorio");
    if (*length > max_chars) {
        throw ValidationError(std::string(field), "El campo " + std::string(field) + " admite como máximo " +
                                                      std::to_string(max_chars) + " caracteres");
    }
    return std::string(text);
}

std::int64_t checked_amount(std::string_view field, double value, bool allow_zero) {
    std::int64_t cents = 0;
    try {
        cents = to_cents(value);
    } catch (const MoneyError&) {
        throw ValidationError(std::string(field), "El campo " + std::string(field) + " no es un monto válido");
    }
    // cents == 0 covers both an exact zero and any value that to_cents turns into zero cents.
    if (cents < 0 || (cents == 0 && !allow_zero)) {
        throw ValidationError(std::string(field), "El campo " + std::string(field) +
                                                      (allow_zero ? " no puede ser negativo" : " debe ser mayor que cero"));
    }
    return cents;
}

}  // namespace

std::string required_text(std::string_view field, std::string_view value, std::size_t max_chars) {
    return checked_text(field, value, max_chars, true);
}

std::string optional_text(std::string_view field, std::string_view value, std::size_t max_chars) {
    return checked_text(field, value, max_chars, false);
}

std::string email(std::string_view field, std::string_view value) {
    const auto invalid = [&] {
        return ValidationError(std::string(field), "El campo " + std::string(field) + " no es un correo electrónico válido");
    };
    const auto typed = checked_text(field, value, 254, true);
    // Look-alike and invisible characters would let two different texts pass for one address.
    if (has_invisible_characters(typed) || has_compatibility_characters(typed)) {
        throw ValidationError(std::string(field), "El campo " + std::string(field) +
                                                      " tiene caracteres invisibles o de otro tipo de letra");
    }
    // checked_text has already proved the text is UTF-8, so to_nfc cannot answer nullopt here. The
    // 254-character limit was measured before normalization.
    const auto text = *to_nfc(typed);
    // One plain address: no display name, quotes, comments, lists or routes.
    if (text.find_first_of("<>\"(),;:[]\\") != std::string::npos) throw invalid();
    const auto at = text.find('@');
    const bool shaped = at != std::string::npos && at > 0 && text.find('@', at + 1) == std::string::npos && [&] {
        const std::string_view domain = std::string_view(text).substr(at + 1);
        const auto dot = domain.rfind('.');
        return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() && domain.front() != '.' &&
               domain.find("..") == std::string_view::npos;
    }();
    if (!shaped) throw invalid();
    return text;
}

std::int64_t positive_amount(std::string_view field, double value) { return checked_amount(field, value, false); }

std::int64_t non_negative_amount(std::string_view field, double value) { return checked_amount(field, value, true); }

}  // namespace negova::common
