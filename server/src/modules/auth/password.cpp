/*
 * Hashes and verifies passwords in libsodium's argon2id string form and scores new ones against
 * five criteria. verify_nothing runs verify_password on a hash of a fixed text, so a sign-in
 * without an account also costs one verification.
 */
#include "modules/auth/password.hpp"

#include "common/validation.hpp"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace negova::modules::auth {

std::string hash_password(std::string_view password, const PasswordCost& cost) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium no pudo iniciarse");
    std::string out(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str(out.data(), password.data(), password.size(), cost.ops, cost.mem) != 0) {
        throw std::runtime_error("no hay memoria para calcular el hash de la contraseña");
    }
    // crypto_pwhash_str writes a NUL-terminated string into a crypto_pwhash_STRBYTES buffer; this
    // cuts the unused tail.
    out.resize(out.find('\0'));
    return out;
}

bool verify_password(std::string_view password, const std::string& hash) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium no pudo iniciarse");
    if (hash.empty()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_nothing(std::string_view password, const PasswordCost& cost) {
    // The dummy hash is made once, under the mutex, with the cost of the first call; later calls
    // reuse it whatever cost they pass, and the verification result is ignored.
    static std::mutex mutex;
    static std::string dummy;
    {
        std::lock_guard lock(mutex);
        if (dummy.empty()) dummy = hash_password("sin-cuenta", cost);
    }
    verify_password(password, dummy);
}

int password_score(std::string_view password) {
    static constexpr std::string_view kSpecial = "!@#$%^&*(),.?\":{}|<>";
    bool upper = false, lower = false, digit = false, special = false;
    for (const char c : password) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
        digit = digit || (c >= '0' && c <= '9');
        special = special || kSpecial.find(c) != std::string_view::npos;
    }
    // Characters, not bytes, as the screen counts them.
    std::size_t chars = 0;
    // Counts only bytes not of the form 10xxxxxx: "ñ" is 0xC3 0xB1, and only 0xC3 is counted.
    for (const char c : password) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // "Clave.Segura1" has 13 characters, 'C', lower case, '1' and '.', so it scores 1+1+1+1+1 = 5.
    return (chars >= 8) + upper + lower + digit + special;
}

void check_new_password(std::string_view field, std::string_view password) {
    // The byte limit is checked first, so an overlong password is refused before it is scored.
    if (password.size() > kMaxPasswordBytes) {
        throw common::ValidationError(std::string(field), "La contraseña es demasiado larga (máximo 256 caracteres).");
    }
    if (password_score(password) < 4) {
        throw common::ValidationError(std::string(field),
            "La contraseña debe cumplir con los requisitos de seguridad (mínimo 4 de 5 criterios).");
    }
}

}  // namespace negova::modules::auth
