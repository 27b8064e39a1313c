#pragma once
// Passkeys: registration and sign-in ceremonies with server-side challenges (single use,
// 5 minutes), at most kCredentialLimit credentials per person.

#include "common/time.hpp"
#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::webauthn {

inline constexpr std::size_t kCredentialLimit = 5;
inline constexpr std::chrono::minutes kChallengeLifetime{5};
inline constexpr std::int64_t kCeremonyTimeoutMs = 60000;
/// The desktop host's pages: always an allowed origin.
inline constexpr std::string_view kDesktopOrigin = "negova://app";

/// Who the credentials are for: the rpId and the page origins allowed to use them.
struct RelyingParty {
    std::string id;
    std::vector<std::string> origins;
};

/// From the service's public address when it is set, else from the request's Host header
/// (http and https). 400 for a Host that is not a plain host name.
RelyingParty relying_party(std::string_view public_url, std::string_view host_header);

struct RegistrationInput {
    std::string raw_id;  // raw bytes
    std::string client_data_json;
    std::string attestation_object;
};

struct AssertionInput {
    std::string raw_id;
    std::string client_data_json;
    std::string authenticator_data;
    std::string signature;
    std::optional<std::string> user_handle;
};

struct Person {
    std::string user_id;
    std::string email;
    std::string display_name;
};

using Clock = std::function<common::Instant()>;

class WebAuthnService {
public:
    explicit WebAuthnService(db::Database& db, Clock clock = {});

    /// The creation options (WebAuthn JSON, binary values in base64url). 409 at the limit.
    boost::json::object register_options(const Person& person, const RelyingParty& rp);
    /// Stores the credential. 400 (with `reason`) for a failed check, 409 at the limit or for a
    /// credential that is already registered.
    void register_verify(const std::string& user_id, const RegistrationInput& input, const RelyingParty& rp);
    /// `credentials` (credential_id, created_at, last_used_at when used) and `limit`.
    boost::json::object list(const std::string& user_id);
    /// 404 when the person has no such credential.
    void remove(const std::string& user_id, std::string_view credential_id);

    /// The request options; `user_id` narrows allowCredentials to that person's credentials,
    /// an empty one leaves the list empty (discoverable credentials).
    boost::json::object login_options(const std::optional<std::string>& user_id, const RelyingParty& rp);
    /// Checks the assertion completely and answers whose credential it was. 401 (with `reason`) otherwise.
    std::string login_verify(const AssertionInput& input, const RelyingParty& rp);

private:
    std::string new_challenge(std::string_view purpose, const std::string& user_id, const RelyingParty& rp);

    db::Database& db_;
    Clock clock_;
};

}  // namespace negova::modules::webauthn
