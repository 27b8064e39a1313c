#pragma once
// A software authenticator for tests: real ES256 or RS256 keys made with OpenSSL, and the
// authenticator data, attestation objects and client data a browser would send, built by hand.

#include "modules/webauthn/cose_key.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace negova::modules::webauthn::testing {

// Minimal CBOR writer: each function answers the encoded item.
std::string cbor_int(std::int64_t value);
std::string cbor_bytes(std::string_view bytes);
std::string cbor_text(std::string_view text);
std::string cbor_map(std::initializer_list<std::pair<std::string, std::string>> entries);

std::string client_data_json(std::string_view type, std::string_view challenge, std::string_view origin);

struct Registration {
    std::string client_data_json;
    std::string attestation_object;
};

struct Assertion {
    std::string client_data_json;
    std::string authenticator_data;
    std::string signature;
};

class TestAuthenticator {
public:
    /// kEs256 or kRs256.
    explicit TestAuthenticator(std::int64_t algorithm);

    std::string credential_id;
    std::uint32_t counter = 0;

    std::string cose_key() const;
    std::string authenticator_data(std::string_view rp_id, unsigned char flags, bool with_credential) const;
    std::string sign(std::string_view data) const;

    /// A "none" attestation unless `packed_self` asks for a self-signed "packed" one.
    Registration make_credential(std::string_view challenge, std::string_view origin, std::string_view rp_id,
                                 bool packed_self = false) const;
    /// Moves the counter forward (unless it is left at zero) and signs like an authenticator.
    Assertion get_assertion(std::string_view challenge, std::string_view origin, std::string_view rp_id,
                            unsigned char flags = 0x05, bool count = true);

private:
    std::int64_t algorithm_;
    Pkey key_;
};

}  // namespace negova::modules::webauthn::testing
