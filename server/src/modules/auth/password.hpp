#pragma once
// Password hashing (argon2id through libsodium) and the strength rule the screens share.

#include "modules/auth/auth_settings.hpp"

#include <string>
#include <string_view>

namespace negova::modules::auth {

/// Longest password accepted, in bytes; bounds the work a request can ask for.
inline constexpr std::size_t kMaxPasswordBytes = 256;

/// An argon2id hash string ("$argon2id$v=19$m=…"), salted, in libsodium's encoded form.
std::string hash_password(std::string_view password, const PasswordCost& cost);
/// True when `password` matches `hash`; the cost is read from the hash itself.
bool verify_password(std::string_view password, const std::string& hash);
/// Spends the time of one verification without a stored hash, so an unknown e-mail
/// answers as slowly as a wrong password.
void verify_nothing(std::string_view password, const PasswordCost& cost);

/// How many of the five criteria hold: 8+ characters, A–Z, a–z, a digit, one of !@#$%^&*(),.?":{}|<>
int password_score(std::string_view password);
/// Refuses (ValidationError on `field`) a password scoring under 4 or longer than kMaxPasswordBytes.
void check_new_password(std::string_view field, std::string_view password);

}  // namespace negova::modules::auth
