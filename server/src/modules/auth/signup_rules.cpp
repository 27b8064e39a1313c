/*
 * Validates and normalises sign-up fields, throwing a ValidationError with the field name and a
 * Spanish message on refusal. person_name decodes UTF-8 to code points, filters and collapses
 * whitespace, then re-encodes with capitals from local case maps. The email rules delegate to
 * common helpers; the phone, referral code, plan and cycle checks are plain byte and string
 * comparisons.
 */
#include "modules/auth/signup_rules.hpp"

#include "common/unicode_text.hpp"
#include "common/validation.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace negova::modules::auth {
namespace {

using common::ValidationError;

// Code points of UTF-8 text, or nothing for malformed bytes. Output is re-encoded, so an
// overlong form can only come back in its short form.
std::optional<std::u32string> decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = lead;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
            else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
            else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
            else return std::nullopt;
        }
        // Refuses a lead byte whose continuation bytes would run past the end; for example, a
        // trailing 0xC3 with nothing after it gives nothing.
        if (i + extra >= text.size() && extra > 0) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: 0xC3 0xA1 gives (0x03 << 6) | 0x21 = 0xE1.
            cp = (cp << 6) | (next & 0x3F);
        }
        out += cp;
        i += extra + 1;
    }
    return out;
}

// Writes one to three bytes; in person_name it only receives letters up to U+017F, spaces, hyphens
// and apostrophes.
void encode(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Latin letters of ASCII, Latin-1 and Latin Extended-A (× and ÷ are not letters).
bool is_letter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7);
}

// Case mapping for the letters Spanish names use (ASCII and Latin-1); others keep their case.
char32_t to_upper(char32_t c) {
    // Latin-1 lower-case letters sit 0x20 above their capitals, so á (0xE1) becomes Á (0xC1); ÿ
    // and Latin Extended-A letters keep their case.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    return c;
}
char32_t to_lower(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    return c;
}

}  // namespace

std::string person_name(std::string_view field, std::string_view value) {
    const auto text = decode(value);
    if (!text) throw ValidationError(std::string(field), "Solo se permiten letras");
    std::u32string words;
    for (const char32_t c : *text) {
        // Runs of spaces and tabs become one space, and leading ones vanish because nothing is
        // added while words is empty.
        if (c == ' ' || c == '\t') {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else if (is_letter(c) || c == '-' || c == '\'') {
            words += c;
        } else {
            throw ValidationError(std::string(field), "Solo se permiten letras");
        }
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    if (words.empty()) throw ValidationError(std::string(field), "Ingresa tu nombre");
    // The limit counts code points after collapsing, so "María" counts five, not its six UTF-8
    // bytes.
    if (words.size() > 50) throw ValidationError(std::string(field), "El nombre admite como máximo 50 caracteres");
    std::string out;
    bool start = true;
    for (const char32_t c : words) {
        encode(out, start ? to_upper(c) : to_lower(c));
        // A capital follows a space or hyphen but not an apostrophe: "o'neil DE-la" becomes
        // "O'neil De-La".
        start = c == ' ' || c == '-';
    }
    return out;
}

// common::email validates first, so malformed input throws before any case change.
std::string normal_email(std::string_view field, std::string_view value) {
    // Lower case can leave a text outside NFC; normalise again so one address has one form.
    return *common::to_nfc(common::to_lower(common::email(field, value)));
}

// Catches only ValidationError, turning unacceptable text into nothing instead of a refusal.
std::optional<std::string> lookup_email(std::string_view value) {
    try {
        return normal_email("email", value);
    } catch (const common::ValidationError&) {
        return std::nullopt;
    }
}

std::string mobile_phone(std::string_view field, std::string_view value) {
    static constexpr std::array<std::string_view, 6> kPrefixes{"0412", "0422", "0414", "0424", "0416", "0426"};
    // Exactly eleven ASCII digits with no trimming: "04141234567" passes, while "0414 1234567" and
    // "+584141234567" fail.
    const bool digits = value.size() == 11 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool prefix = digits && std::find(kPrefixes.begin(), kPrefixes.end(), value.substr(0, 4)) != kPrefixes.end();
    if (!prefix) {
        throw ValidationError(std::string(field),
                              "El celular debe tener 11 dígitos y empezar por 0412, 0422, 0414, 0424, 0416 o 0426");
    }
    return std::string(value);
}

std::string referral_code(std::string_view field, std::string_view value) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code(value);
    // Upper-cased first, so "abcd2345" is accepted as "ABCD2345".
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
    const bool valid = code.size() == 8 && std::all_of(code.begin(), code.end(), [](char c) {
        return kAlphabet.find(c) != std::string_view::npos;
    });
    if (!valid) throw ValidationError(std::string(field), "Código de referido inválido");
    return code;
}

// These are exact, case-sensitive matches, so "Starter" is refused.
bool is_signup_plan(std::string_view plan) { return plan == "starter" || plan == "food"; }

bool is_billing_cycle(std::string_view cycle) { return cycle == "monthly" || cycle == "yearly"; }

}  // namespace negova::modules::auth
