/*
 * Parses the authenticator data bytes: the 32-byte RP id hash, the flags byte and a big-endian
 * signature counter, then the attested credential when its flag is set and an extensions map when
 * its flag is set. Truncation, a bad credential id length, malformed CBOR, non-map extensions or
 * bytes left over all become one WebAuthnError on "authenticator_data".
 */
#include "modules/webauthn/authenticator_data.hpp"

#include "modules/webauthn/webauthn_error.hpp"

#include <algorithm>

namespace negova::modules::webauthn {
namespace {

[[noreturn]] void malformed() {
    throw WebAuthnError("authenticator_data", "Los datos del autenticador no son válidos");
}

// 32 bytes of hash, 1 flags byte and 4 counter bytes.
constexpr std::size_t kFixedPart = 37;
constexpr std::size_t kAaguidBytes = 16;

}  // namespace

AuthenticatorData read_authenticator_data(std::span<const unsigned char> bytes) {
    if (bytes.size() < kFixedPart) malformed();
    AuthenticatorData data;
    std::copy_n(bytes.begin(), 32, data.rp_id_hash.begin());
    data.flags = bytes[32];
    // Big-endian: bytes 00 00 01 02 give 258.
    data.sign_count = (std::uint32_t{bytes[33]} << 24) | (std::uint32_t{bytes[34]} << 16) |
                      (std::uint32_t{bytes[35]} << 8) | bytes[36];
    auto rest = bytes.subspan(kFixedPart);
    try {
        if (data.flags & kFlagAttestedData) {
            // Needs the 16-byte AAGUID and the 2-byte id length before any of them is read.
            if (rest.size() < kAaguidBytes + 2) malformed();
            rest = rest.subspan(kAaguidBytes);
            const std::size_t id_size = (std::size_t{rest[0]} << 8) | rest[1];
            rest = rest.subspan(2);
            // A zero, an id over 1023 bytes, or an id longer than the bytes left is refused.
            if (id_size == 0 || id_size > kMaxCredentialIdBytes || id_size > rest.size()) malformed();
            AttestedCredential credential;
            credential.credential_id.assign(reinterpret_cast<const char*>(rest.data()), id_size);
            rest = rest.subspan(id_size);
            std::size_t used = 0;
            // read_cbor reports how many bytes the key took, so the raw COSE bytes can be copied
            // exactly.
            credential.public_key = read_cbor(rest, used);
            credential.public_key_cose.assign(reinterpret_cast<const char*>(rest.data()), used);
            rest = rest.subspan(used);
            data.credential = std::move(credential);
        }
        if (data.flags & kFlagExtensions) {
            std::size_t used = 0;
            // Extensions must be one CBOR map.
            if (read_cbor(rest, used).type != CborValue::Type::map) malformed();
            rest = rest.subspan(used);
        }
    } catch (const CborError&) {
        // CBOR errors get the same refusal as every other fault.
        malformed();
    }
    // Any byte after the last expected part is refused.
    if (!rest.empty()) malformed();
    return data;
}

}  // namespace negova::modules::webauthn
