#pragma once
// What the sign-in service reads from the start-up settings.

#include "modules/auth/secret_box.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace negova::modules::auth {

/// argon2id cost of a password hash. The default is libsodium's "interactive" pair
/// (crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE): 2 passes over 64 MiB.
struct PasswordCost {
    unsigned long long ops = 2;
    std::size_t mem = 64u * 1024 * 1024;
};

struct AuthSettings {
    /// The service's public address; an https one makes the session cookie Secure.
    std::string public_url;
    /// Partner sign-in: the shared token and the account it opens. Both empty: refused.
    std::string partner_token;
    std::string partner_email;
    PasswordCost password_cost;
    /// Seals the two-step verification secrets at rest; null refuses every use of them.
    std::shared_ptr<const SecretBox> secret_box;
};

}  // namespace negova::modules::auth
