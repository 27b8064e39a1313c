#pragma once
// The checks of a registration (navigator.credentials.create) and of an assertion
// (navigator.credentials.get), as the relying party must run them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::webauthn {

inline constexpr std::string_view kTypeCreate = "webauthn.create";
inline constexpr std::string_view kTypeGet = "webauthn.get";

/// What the client data JSON says; read before anything is checked, to find the challenge.
struct ClientData {
    std::string type;
    std::string challenge;  // base64url, as issued
    std::string origin;
};

/// Throws WebAuthnError ("client_data") for text that is not a JSON object with the three members.
ClientData read_client_data(std::string_view json);

struct Expectations {
    std::string_view type;
    std::string_view challenge;
    std::span<const std::string> origins;
    std::string_view rp_id;
};

struct NewCredential {
    std::string credential_id;    // raw bytes
    std::string public_key_cose;  // raw COSE key
    std::int64_t algorithm;
    std::uint32_t sign_count;
};

/// Verifies a registration: client data (type, challenge, origin), attestation object with
/// format "none" or "packed" self-attestation, rpIdHash, user presence, a usable ES256/RS256 key.
/// Throws WebAuthnError naming the first check that failed.
NewCredential verify_registration(std::string_view client_data_json, std::string_view attestation_object,
                                  const Expectations& expected);

struct KnownCredential {
    std::string public_key_cose;
    std::uint32_t sign_count;
    std::string user_handle;  // the user.id given at registration
};

/// Verifies an assertion: client data, rpIdHash, user presence, the signature over
/// authenticatorData ‖ SHA-256(clientDataJSON), a sign counter that moved forward when either
/// side counts, and the user handle when the authenticator sent one. Answers the new counter.
std::uint32_t verify_assertion(std::string_view client_data_json, std::string_view authenticator_data,
                               std::string_view signature, const std::optional<std::string>& user_handle,
                               const KnownCredential& known, const Expectations& expected);

}  // namespace negova::modules::webauthn
