/*
 * Converts bytes to and from URL-safe base64 without padding, using libsodium. Decoding also
 * accepts padded text and refuses any character that is not consumed.
 */
#include "modules/webauthn/base64url.hpp"

#include <sodium.h>

namespace negova::modules::webauthn {

std::string base64url_encode(std::span<const unsigned char> bytes) {
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length libsodium gives includes room for a terminating NUL.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), kVariant);
    out.pop_back();  // the terminating NUL
    return out;
}

std::string base64url_encode(std::string_view bytes) {
    return base64url_encode(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> base64url_decode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // 3 bytes per 4 characters, plus slack: 22 characters give room for 19, and decode to 16.
    std::string out(text.size() * 3 / 4 + 3, '\0');
    std::size_t size = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &size, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    // Cut to the bytes actually decoded.
    out.resize(size);
    return out;
}

}  // namespace negova::modules::webauthn
