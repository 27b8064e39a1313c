#pragma once
// Checks on values that came from outside. Each failure is a ValidationError naming the
// wire field; the HTTP layer answers it 422 with the message as it stands.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace negova::common {

struct ValidationError : std::runtime_error {
    ValidationError(std::string field, const std::string& message)
        : std::runtime_error(message), field(std::move(field)) {}
    std::string field;  // the wire name, e.g. "monto_inicial"
};

/// Trimmed text that is valid UTF-8, not empty and at most `max_chars` characters.
std::string required_text(std::string_view field, std::string_view value, std::size_t max_chars);

/// Like required_text, but empty text is accepted (and answered as "").
std::string optional_text(std::string_view field, std::string_view value, std::size_t max_chars);

/// A trimmed address of the shape local@domain.tld, at most 254 characters, in Unicode NFC.
/// Refuses invisible and compatibility characters and anything but one plain address.
std::string email(std::string_view field, std::string_view value);

/// An amount in units rounded to cents; refuses zero, negatives, NaN and absurd sizes.
std::int64_t positive_amount(std::string_view field, double value);

/// Like positive_amount, but zero is accepted.
std::int64_t non_negative_amount(std::string_view field, double value);

}  // namespace negova::common
