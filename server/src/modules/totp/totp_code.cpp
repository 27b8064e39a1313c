/*
 * Implements the one-time code primitives: base32 text for secrets, random secret generation,
 * mapping Unix time to 30-second steps, HOTP values, and checking a typed code against the steps
 * around now. match_step builds on is_code_shape, step_at and code_at, and otpauth_uri packs a
 * base32 secret into the address an authenticator reads. Nothing here keeps state; the caller
 * passes in the last accepted step and stores the one returned.
 */
#include "modules/totp/totp_code.hpp"

#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <array>
#include <stdexcept>

namespace negova::modules::totp {
namespace {

// The RFC 4648 base32 alphabet; a character's index is its 5-bit value, so 'A' is 0 and '7' is 31.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Folds lower case to upper first, then returns the index; -1 for anything outside the alphabet,
// including '=' and the digits 0, 1, 8 and 9.
int base32_value(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Escapes every byte outside the unreserved set, so a space becomes %20, '+' %2B and '@' %40, as
// the test expects.
std::string percent_encoded(std::string_view text) { return boost::urls::encode(text, boost::urls::unreserved_chars); }

}  // namespace

// Feeds 8 bits per byte into buffer and emits one character per 5 bits, most significant first.
// High bits that wrap out of the unsigned buffer do no harm, since only the low `bits` are read.
std::string base32_encode(std::span<const unsigned char> bytes) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const auto byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            out += kAlphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // Leftover bits are left-aligned into one last character with zero fill: 3 bytes are 24 bits,
    // four full characters plus 4 bits shifted left by 1, giving five characters. 20 bytes are
    // exactly 32 characters, so a new secret has no partial character.
    if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 31];
    return out;
}

std::optional<Bytes> base32_decode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    Bytes out;
    unsigned buffer = 0;
    int bits = 0;
    // Spaces are skipped anywhere, but '=' only at the end; an inner '=' fails as an unknown
    // character.
    for (const char c : text) {
        if (c == ' ') continue;
        const int value = base32_value(c);
        if (value < 0) return std::nullopt;
        // Masking to 16 bits is enough because at most 12 pending bits are held before a byte is
        // taken.
        buffer = ((buffer << 5) | static_cast<unsigned>(value)) & 0xFFFF;
        bits += 5;
        if (bits >= 8) {
            out.push_back(static_cast<unsigned char>(buffer >> (bits - 8)));
            bits -= 8;
        }
    }
    // Leftover bits that do not fill a byte are dropped unchecked, so "MZXW6" yields the 3 bytes
    // of "foo".
    return out;
}

Bytes new_secret() {
    // sodium_init returns 1 when libsodium is already initialized, which passes this check, so it
    // can run for each new secret.
    if (sodium_init() < 0) throw std::runtime_error("libsodium no pudo iniciarse");
    Bytes secret(kSecretBytes);
    randombytes_buf(secret.data(), secret.size());
    return secret;
}

// Example: 59 s is step 1; -1 s and -30 s are step -1, and -31 s is step -2.
std::int64_t step_at(std::int64_t unix_seconds) {
    // Floor division, so instants before 1970 never share step 0.
    return unix_seconds >= 0 ? unix_seconds / kStepSeconds : -((-unix_seconds + kStepSeconds - 1) / kStepSeconds);
}

std::string code_at(std::span<const unsigned char> key, std::int64_t step, int digits) {
    // Six to eight digits keeps the modulus at most 10^8, which fits the 32-bit modulus below.
    if (digits < 6 || digits > 8) throw std::invalid_argument("digits must be 6 to 8");
    std::array<unsigned char, 8> counter{};
    auto value = static_cast<std::uint64_t>(step);
    // The step becomes the 8-byte big-endian counter; a negative step is taken as its
    // two's-complement uint64.
    for (int i = 7; i >= 0; --i, value >>= 8) counter[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned mac_size = 0;
    // SHA-1 gives 20 bytes and the truncation below reads indices up to 19, so any other size is
    // refused.
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), counter.data(), counter.size(), mac.data(), &mac_size) ||
        mac_size != 20) {
        throw std::runtime_error("HMAC-SHA1 falló");
    }
    // Dynamic truncation: the low 4 bits of the last byte pick offset 0 to 15, so offset+3 is at
    // most 18 and stays inside the digest. Masking the first byte with 0x7F gives a 31-bit value.
    const auto offset = mac[19] & 0x0F;
    const std::uint32_t binary = (static_cast<std::uint32_t>(mac[offset] & 0x7F) << 24) |
                                 (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
                                 (static_cast<std::uint32_t>(mac[offset + 2]) << 8) | mac[offset + 3];
    std::uint32_t modulus = 1;
    for (int i = 0; i < digits; ++i) modulus *= 10;
    // Example: when binary % 10^8 is 7081804, the text has 7 characters and gets one leading zero,
    // giving "07081804".
    auto text = std::to_string(binary % modulus);
    return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

bool is_code_shape(std::string_view code) {
    // Only kDigits characters pass, so the longer codes code_at can produce are refused here.
    if (code.size() != static_cast<std::size_t>(kDigits)) return false;
    for (const char c : code) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::int64_t> match_step(std::span<const unsigned char> key, std::string_view code,
                                       std::int64_t unix_seconds, std::optional<std::int64_t> last_used_step) {
    // The shape check also guarantees that code has as many bytes as each expected code, which the
    // CRYPTO_memcmp length relies on.
    if (!is_code_shape(code)) return std::nullopt;
    const auto now = step_at(unix_seconds);
    std::optional<std::int64_t> found;
    // Every candidate is computed and compared in constant time, so timing tells nothing.
    for (std::int64_t step = now - 1; step <= now + 1; ++step) {
        const auto expected = code_at(key, step);
        const bool same = CRYPTO_memcmp(expected.data(), code.data(), expected.size()) == 0;
        // Keeps the earliest matching step later than last_used_step; with last_used_step S, a
        // code for step S or S-1 is refused while one for S+1 is accepted.
        if (same && (!last_used_step || step > *last_used_step) && !found) found = step;
    }
    return found;
}

std::string otpauth_uri(std::string_view issuer, std::string_view account, std::string_view secret_base32) {
    // The label is issuer:account with an unescaped colon; the secret is appended unescaped
    // because base32 characters are all unreserved.
    return "otpauth://totp/" + percent_encoded(issuer) + ":" + percent_encoded(account) +
           "?secret=" + std::string(secret_base32) + "&issuer=" + percent_encoded(issuer) +
           "&algorithm=SHA1&digits=" + std::to_string(kDigits) + "&period=" + std::to_string(kStepSeconds);
}

}  // namespace negova::modules::totp
