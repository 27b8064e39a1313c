#pragma once
// Random tokens, their stored hashes, one-time codes and constant-time comparison (libsodium).

#include <string>
#include <string_view>

namespace negova::modules::auth {

/// 256 random bits as base64url without padding (43 characters): session tokens, reset grants,
/// invitation tokens. Only token_hash() of it is ever stored.
std::string random_token();
/// SHA-256 of the token as 64 lower-case hex characters.
std::string token_hash(std::string_view token);
/// A uniformly random code of six digits, "000000"–"999999".
std::string six_digit_code();
/// Equal length and content, in time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace negova::modules::auth
