/*
 * Makes and compares the random values of sign-in: URL-safe tokens, SHA-256 hex hashes of them for
 * storage, six-digit codes, and a comparison whose time does not depend on where equal-length
 * texts differ.
 */
#include "modules/auth/secrets.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace negova::modules::auth {
namespace {

void ensure_sodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium no pudo iniciarse");
}

}  // namespace

std::string random_token() {
    ensure_sodium();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // 32 bytes give 43 URL-safe characters without padding; the length macro also counts the NUL,
    // dropped below.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.size() - 1);
    sodium_memzero(bytes.data(), bytes.size());
    return out;
}

std::string token_hash(std::string_view token) {
    ensure_sodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()), token.size());
    std::string hex(digest.size() * 2 + 1, '\0');
    // Room for 64 lowercase hex digits plus the NUL sodium_bin2hex writes, which pop_back removes.
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

std::string six_digit_code() {
    ensure_sodium();
    // Uniform over 0 to 999999; digits fill from the right over the zeros, so 4217 becomes
    // "004217".
    auto value = randombytes_uniform(1'000'000);
    std::string code(6, '0');
    for (int i = 5; i >= 0; --i, value /= 10) code[i] = static_cast<char>('0' + value % 10);
    return code;
}

bool same_secret(std::string_view a, std::string_view b) {
    // Different lengths return at once, and two empty texts match without calling sodium_memcmp.
    if (a.size() != b.size()) return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace negova::modules::auth
