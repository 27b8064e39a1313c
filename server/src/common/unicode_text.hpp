#pragma once
// Unicode rules for texts that must have one form, such as e-mail addresses: the same address
// typed on two keyboards compares equal, and look-alike or invisible characters are caught.

#include <optional>
#include <string>
#include <string_view>

namespace negova::common {

/// The text in Unicode NFC; nothing when it is not valid UTF-8.
std::optional<std::string> to_nfc(std::string_view utf8);
/// True when compatibility folding (NFKC) would change the text: fullwidth letters, ligatures,
/// superscripts and the like, which look like plain letters but are not. Text must be valid UTF-8.
bool has_compatibility_characters(std::string_view utf8);
/// True for code points that show nothing: controls, format characters (zero-width spaces, joiners,
/// byte-order marks, direction marks) and every kind of space. Text must be valid UTF-8.
bool has_invisible_characters(std::string_view utf8);
/// Lower case by Unicode's rules, the same in every locale. Text must be valid UTF-8.
std::string to_lower(std::string_view utf8);

}  // namespace negova::common
