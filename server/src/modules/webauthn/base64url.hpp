#pragma once
// base64url without padding, as WebAuthn carries binary values in JSON.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace negova::modules::webauthn {

std::string base64url_encode(std::span<const unsigned char> bytes);
std::string base64url_encode(std::string_view bytes);

/// Accepts trailing '=' padding; nothing for any character outside the alphabet.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace negova::modules::webauthn
