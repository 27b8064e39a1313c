// Authenticator data, as an assertion or an attestation object carries it. Only the
// "authenticator_data" refusal may escape; what is accepted is laid out as the fields say: the
// fixed 37 bytes, then with the AT flag the AAGUID, the credential id with its length and the
// COSE key exactly as written, then with the ED flag one extensions map, and nothing after.

#include "fuzz_check.hpp"
#include "modules/webauthn/authenticator_data.hpp"
#include "modules/webauthn/webauthn_error.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

using negova::fuzz::require;
using namespace negova::modules::webauthn;

constexpr std::size_t kFixedPart = 37;
constexpr std::size_t kAaguidBytes = 16;

bool holds(std::span<const unsigned char> bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin(), [](char a, unsigned char b) {
               return static_cast<unsigned char>(a) == b;
           });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> input(data, size);
    AuthenticatorData parsed;
    try {
        parsed = read_authenticator_data(input);
    } catch (const WebAuthnError& e) {
        require(e.reason == "authenticator_data");
        return 0;
    }
    require(size >= kFixedPart && std::equal(parsed.rp_id_hash.begin(), parsed.rp_id_hash.end(), input.begin()));
    require(parsed.flags == input[32]);
    require(parsed.sign_count == ((std::uint32_t{input[33]} << 24) | (std::uint32_t{input[34]} << 16) |
                                  (std::uint32_t{input[35]} << 8) | input[36]));
    auto rest = input.subspan(kFixedPart);

    require(parsed.credential.has_value() == ((parsed.flags & kFlagAttestedData) != 0));
    if (parsed.credential) {
        const auto& credential = *parsed.credential;
        rest = rest.subspan(kAaguidBytes);
        const std::size_t id_size = (std::size_t{rest[0]} << 8) | rest[1];
        require(id_size == credential.credential_id.size() && id_size >= 1 && id_size <= kMaxCredentialIdBytes);
        rest = rest.subspan(2);
        require(holds(rest, credential.credential_id));
        rest = rest.subspan(id_size);
        require(holds(rest, credential.public_key_cose));
        const auto cose = rest.first(credential.public_key_cose.size());
        require(read_cbor(cose).type == credential.public_key.type);
        rest = rest.subspan(cose.size());
    }
    if (parsed.flags & kFlagExtensions) {
        require(read_cbor(rest).type == CborValue::Type::map);
    } else {
        require(rest.empty());
    }
    return 0;
}
