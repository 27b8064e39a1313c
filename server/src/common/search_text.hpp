#pragma once
// Text as searches and sorting compare it: without case and without the accents of Latin
// letters, so "cafe" finds "Café molido" and "Ñame" sorts beside "Name".

#include <string>
#include <string_view>

namespace negova::common {

/// Lower case with accented Latin letters replaced by their base letter ("Ñandú" → "nandu",
/// "Æ" → "ae", "ß" → "ss") and runs of white space collapsed to one space, trimmed.
/// Other characters, valid or not, pass through unchanged.
std::string fold_for_search(std::string_view text);

}  // namespace negova::common
