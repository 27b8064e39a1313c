#pragma once
// A customer's document and phone as sales and lookups carry them: "V-12345678" or
// "J-12345678-9", and a phone with its mobile prefix joined ("04121234567").

#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::clientes {

/// An identity document: its letter (V, E, P, J or G) and its digits.
struct Documento {
    std::string prefijo;
    std::string digits;
};

/// Reads "V-12345678", "J-12345678-9", "e 1234567" or bare digits (letter V); nothing for text
/// without digits. ValidationError naming `field` for another letter, or fewer than 5 or more
/// than 12 digits.
std::optional<Documento> read_documento(std::string_view field, std::string_view text);

/// "V-12345678"; a J or G document of 9 digits is written "J-12345678-9", as it is typed.
std::string documento_text(const Documento& documento);

/// A phone split into its mobile prefix and the rest.
struct Telefono {
    std::string prefijo;  // "0412" …, empty when the digits start with none
    std::string numero;
};

/// The digits of `text`: 10 or more starting with a mobile prefix (0412, 0414, 0416, 0418, 0422,
/// 0424, 0426) are split after it; any others are the number whole, without prefix.
Telefono split_telefono(std::string_view text);

}  // namespace negova::modules::clientes
