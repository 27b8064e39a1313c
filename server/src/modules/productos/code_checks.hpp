#pragma once
// Checks of the values products carry in the organization's own columns, with the texts the
// editor shows beside the field.

#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::productos {

/// What is wrong with `value` for a custom column of `type`, or nothing. A `barcode` of digits
/// must be a valid EAN-8, UPC-A or EAN-13; any other barcode is Code 128 (printable ASCII, at most
/// 48 characters). A `url` must be an http or https address.
std::optional<std::string> custom_field_problem(std::string_view type, std::string_view value);

/// True for an absolute http or https address without blanks or control characters.
bool is_web_address(std::string_view url);

}  // namespace negova::modules::productos
