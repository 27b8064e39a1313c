#pragma once
// The authenticator data an authenticator signs: rpIdHash (32), flags (1), sign counter (4,
// big-endian), then the attested credential data when AT is set and extensions when ED is set.

#include "modules/webauthn/cbor.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace negova::modules::webauthn {

inline constexpr unsigned char kFlagUserPresent = 0x01;
inline constexpr unsigned char kFlagUserVerified = 0x04;
inline constexpr unsigned char kFlagAttestedData = 0x40;
inline constexpr unsigned char kFlagExtensions = 0x80;
inline constexpr std::size_t kMaxCredentialIdBytes = 1023;

struct AttestedCredential {
    std::string credential_id;
    std::string public_key_cose;  // the COSE key exactly as the authenticator wrote it
    CborValue public_key;
};

struct AuthenticatorData {
    std::array<unsigned char, 32> rp_id_hash{};
    unsigned char flags = 0;
    std::uint32_t sign_count = 0;
    std::optional<AttestedCredential> credential;
};

/// Throws WebAuthnError ("authenticator_data") for anything truncated, malformed or left over.
AuthenticatorData read_authenticator_data(std::span<const unsigned char> bytes);

}  // namespace negova::modules::webauthn
