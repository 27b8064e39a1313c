#pragma once
// COSE public keys (RFC 9053) of the two algorithms every authenticator offers:
// ES256 (ECDSA P-256 with SHA-256) and RS256 (RSASSA-PKCS1-v1_5 with SHA-256).

#include "modules/webauthn/cbor.hpp"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace negova::modules::webauthn {

inline constexpr std::int64_t kEs256 = -7;
inline constexpr std::int64_t kRs256 = -257;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

struct PublicKey {
    std::int64_t algorithm;
    Pkey key;
};

/// Reads a COSE key map. Throws WebAuthnError ("public_key") for another algorithm, a point
/// off the curve, an RSA modulus under 2048 or over 4096 bits or any missing member.
PublicKey read_cose_key(const CborValue& cose);

/// True when `signature` (DER for ES256) signs `data` with SHA-256 under `key`.
bool verify_signature(const PublicKey& key, std::span<const unsigned char> data,
                      std::span<const unsigned char> signature);

}  // namespace negova::modules::webauthn
