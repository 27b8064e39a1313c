/*
 * Wraps ICU for the text checks. UTF-8 input is turned into UTF-16, ICU normalizes, compares or
 * lower-cases it, and the result goes back to UTF-8. to_utf16 answers nullopt on ill-formed input,
 * and to_nfc passes that on. The other public functions throw std::invalid_argument through
 * utf16_of_valid instead, and ICU failures throw std::runtime_error.
 */
#include "common/unicode_text.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <stdexcept>

namespace negova::common {
namespace {

std::optional<std::u16string> to_utf16(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A first call with no buffer only measures. ICU reports the needed length with
    // U_BUFFER_OVERFLOW_ERROR, which is therefore not a failure here. Any other failure, such as
    // an ill-formed byte, means the input is not UTF-8.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    // ICU functions do nothing when handed a status that already holds an error, so the status is
    // reset before the real conversion.
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), length, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    return out;
}

std::string to_utf8(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) throw std::runtime_error("no se pudo convertir un texto a UTF-8");
    return out;
}

using Normalizer = const UNormalizer2* (*)(UErrorCode*);

std::u16string normalized(const std::u16string& text, Normalizer instance) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* normalizer = instance(&status);
    if (U_FAILURE(status)) throw std::runtime_error("no se pudo cargar la normalización Unicode");
    const auto size = static_cast<int32_t>(text.size());
    int32_t length = unorm2_normalize(normalizer, text.data(), size, nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) throw std::runtime_error("normalización Unicode fallida");
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(normalizer, text.data(), size, out.data(), length, &status);
    if (U_FAILURE(status)) throw std::runtime_error("normalización Unicode fallida");
    return out;
}

std::u16string utf16_of_valid(std::string_view utf8) {
    auto text = to_utf16(utf8);
    if (!text) throw std::invalid_argument("texto que no es UTF-8");
    return std::move(*text);
}

}  // namespace

std::optional<std::string> to_nfc(std::string_view utf8) {
    const auto text = to_utf16(utf8);
    if (!text) return std::nullopt;
    return to_utf8(normalized(*text, unorm2_getNFCInstance));
}

bool has_compatibility_characters(std::string_view utf8) {
    const auto text = utf16_of_valid(utf8);
    // NFKC folds what NFC keeps, so the two results differ only when compatibility characters are
    // present. For example, fullwidth U+FF41 becomes a under NFKC but stays as it is under NFC. A
    // decomposed e plus U+0301 becomes é under both, so it is not reported.
    return normalized(text, unorm2_getNFKCInstance) != normalized(text, unorm2_getNFCInstance);
}

bool has_invisible_characters(std::string_view utf8) {
    for (int32_t i = 0, size = static_cast<int32_t>(utf8.size()); i < size;) {
        UChar32 c = 0;
        // U8_NEXT moves i past one code point and sets c negative on an ill-formed sequence. This
        // lets the text be checked without first converting it.
        U8_NEXT(utf8.data(), i, size, c);
        if (c < 0) throw std::invalid_argument("texto que no es UTF-8");
        switch (u_charType(c)) {
            case U_CONTROL_CHAR:
            case U_FORMAT_CHAR:
            // This includes the plain ASCII space, so any space anywhere in the text answers true.
            case U_SPACE_SEPARATOR:
            case U_LINE_SEPARATOR:
            case U_PARAGRAPH_SEPARATOR:
                return true;
            default:
                if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
        }
    }
    return false;
}

std::string to_lower(std::string_view utf8) {
    const auto text = utf16_of_valid(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const auto size = static_cast<int32_t>(text.size());
    // The empty locale is ICU's root locale, so the result is the same whatever locale the process
    // runs in. Sizing uses the same measure-then-fill pattern as the conversions.
    int32_t length = u_strToLower(nullptr, 0, text.data(), size, "", &status);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strToLower(out.data(), length, text.data(), size, "", &status);
    if (U_FAILURE(status)) throw std::runtime_error("no se pudo pasar un texto a minúsculas");
    return to_utf8(out);
}

}  // namespace negova::common
