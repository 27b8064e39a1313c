#pragma once
// Time-based one-time codes (RFC 6238 over RFC 4226): HMAC-SHA1, 30-second steps, 6 digits.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::totp {

inline constexpr std::int64_t kStepSeconds = 30;
inline constexpr int kDigits = 6;
inline constexpr std::size_t kSecretBytes = 20;  // 160 bits, as RFC 4226 recommends

using Bytes = std::vector<unsigned char>;

/// RFC 4648 base32, upper case, without padding.
std::string base32_encode(std::span<const unsigned char> bytes);
/// Accepts either case and ignores spaces and trailing '='; nothing for any other character.
std::optional<Bytes> base32_decode(std::string_view text);

/// A fresh random secret of kSecretBytes.
Bytes new_secret();

/// The step that contains `unix_seconds`.
std::int64_t step_at(std::int64_t unix_seconds);

/// The HOTP value of `key` at `step`, zero-padded to `digits` (6 to 8).
std::string code_at(std::span<const unsigned char> key, std::int64_t step, int digits = kDigits);

/// True for exactly kDigits ASCII digits.
bool is_code_shape(std::string_view code);

/// The step within ±1 of the current one whose code is `code`, provided it is later than
/// `last_used_step` (an accepted step is never accepted again). Nothing otherwise.
std::optional<std::int64_t> match_step(std::span<const unsigned char> key, std::string_view code,
                                       std::int64_t unix_seconds, std::optional<std::int64_t> last_used_step);

/// The otpauth:// address authenticator apps read from the QR code.
std::string otpauth_uri(std::string_view issuer, std::string_view account, std::string_view secret_base32);

}  // namespace negova::modules::totp
