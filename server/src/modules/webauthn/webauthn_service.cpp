/*
 * Runs the two WebAuthn ceremonies, registration and sign-in, against the store. Each options call
 * mints a random challenge, stores it with its purpose, user and rp id, and returns the options.
 * Each verify call takes that challenge (deleting it), checks its purpose, owner and expiry, hands
 * the bytes to verify_registration or verify_assertion, then writes the new credential or the
 * moved counter. A WebAuthnError from the checks becomes an ApiError with the same reason:
 * bad_request for registration and unauthorized for sign-in. relying_party decides the rp id and
 * origins, and clock_ lets tests fix the time.
 */
#include "modules/webauthn/webauthn_service.hpp"

#include "http/errors.hpp"
#include "http/public_address.hpp"
#include "modules/webauthn/base64url.hpp"
#include "modules/webauthn/ceremony.hpp"
#include "modules/webauthn/cose_key.hpp"
#include "modules/webauthn/webauthn_error.hpp"
#include "modules/webauthn/webauthn_repo.hpp"

#include <boost/json/array.hpp>
#include <boost/url/parse.hpp>
#include <sodium.h>

#include <algorithm>

namespace negova::modules::webauthn {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

constexpr std::string_view kRegister = "register";
constexpr std::string_view kLogin = "login";
constexpr std::size_t kChallengeBytes = 32;

json::value reason(std::string_view why) { return json::object{{"reason", why}}; }

ApiError limit_reached() {
    return ApiError(Errc::conflict,
                    "Solo puedes tener " + std::to_string(kCredentialLimit) + " llaves biométricas. Elimina una primero.",
                    reason("limit"));
}

// For example, "[::1]:8080" gives "[::1]" and "app.test:8443" gives "app.test". With no colon,
// find returns npos and substr keeps the whole string.
std::string host_without_port(std::string_view host) {
    if (host.starts_with('[')) return std::string(host.substr(0, host.find(']') + 1));
    return std::string(host.substr(0, host.find(':')));
}

// credential_id is stored already in base64url, so it is sent as-is.
json::array descriptors(const std::vector<repo::CredentialRow>& rows) {
    json::array out;
    for (const auto& row : rows) out.push_back(json::object{{"type", "public-key"}, {"id", row.credential_id}});
    return out;
}

}  // namespace

RelyingParty relying_party(std::string_view public_url, std::string_view host_header) {
    if (!public_url.empty()) {
        const auto url = boost::urls::parse_absolute_uri(public_url);
        if (url && url->has_authority() && !url->host().empty()) {
            return {url->host(),
                    {std::string(url->scheme()) + "://" + std::string(url->encoded_host_and_port()), std::string(kDesktopOrigin)}};
        }
    }
    if (!http::is_plain_host(host_header)) throw ApiError(Errc::bad_request, "Encabezado Host inválido");
    const std::string host(host_header);
    return {host_without_port(host), {"http://" + host, "https://" + host, std::string(kDesktopOrigin)}};
}

WebAuthnService::WebAuthnService(db::Database& db, Clock clock) : db_(db), clock_(std::move(clock)) {
    // The default clock is truncated to milliseconds.
    if (!clock_) clock_ = [] { return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()); };
}

std::string WebAuthnService::new_challenge(std::string_view purpose, const std::string& user_id,
                                           const RelyingParty& rp) {
    unsigned char bytes[kChallengeBytes];
    randombytes_buf(bytes, sizeof bytes);
    const auto challenge = base64url_encode(bytes);
    const auto now = clock_();
    // The challenge is committed in its own write before it is returned, and it expires
    // kChallengeLifetime after now.
    db_.write([&](db::Tx& tx) {
        repo::insert_challenge(tx, challenge,
                               {std::string(purpose), user_id, rp.id, common::format_utc(now + kChallengeLifetime)},
                               common::format_utc(now));
    });
    return challenge;
}

json::object WebAuthnService::register_options(const Person& person, const RelyingParty& rp) {
    const auto existing = db_.read_value([&](db::Tx& tx) { return repo::credentials_of(tx, person.user_id); });
    // This count is checked early, before any challenge is issued, and checked again at insert
    // time.
    if (existing.size() >= kCredentialLimit) throw limit_reached();
    return {
        {"challenge", new_challenge(kRegister, person.user_id, rp)},
        {"rp", {{"id", rp.id}, {"name", "Negova App"}}},
        // The screen turns user.id into bytes as UTF-8: the authenticator hands it back as the user handle.
        {"user", {{"id", person.user_id}, {"name", person.email}, {"displayName", person.display_name}}},
        {"pubKeyCredParams", json::array{json::object{{"type", "public-key"}, {"alg", kEs256}},
                                         json::object{{"type", "public-key"}, {"alg", kRs256}}}},
        {"excludeCredentials", descriptors(existing)},
        {"timeout", kCeremonyTimeoutMs},
        {"attestation", "none"},
        {"authenticatorSelection",
         {{"residentKey", "preferred"}, {"requireResidentKey", false}, {"userVerification", "preferred"}}},
    };
}

void WebAuthnService::register_verify(const std::string& user_id, const RegistrationInput& input,
                                      const RelyingParty& rp) {
    const auto now = clock_();
    NewCredential credential;
    std::string rp_id;
    try {
        const auto client = read_client_data(input.client_data_json);
        // The challenge is consumed before any other check, so every failed attempt uses it up and
        // a retry needs new options.
        const auto challenge = db_.write_value([&](db::Tx& tx) { return repo::take_challenge(tx, client.challenge); });
        // The owner check keeps a challenge issued to one user from registering a credential for
        // another.
        if (!challenge || challenge->purpose != kRegister || challenge->user_id != user_id ||
            common::parse_iso8601(challenge->expires_at) <= now) {
            throw WebAuthnError("challenge", "El desafío expiró o ya se usó. Intenta de nuevo.");
        }
        // The rp id comes from the stored challenge, not from this request, so the saved
        // credential matches the options that were offered.
        rp_id = challenge->rp_id;
        credential = verify_registration(input.client_data_json, input.attestation_object,
                                         {kTypeCreate, client.challenge, rp.origins, rp_id});
        // The rawId sent in the body must equal the id inside the attestation.
        if (credential.credential_id != input.raw_id) {
            throw WebAuthnError("credential", "El identificador de la credencial no corresponde");
        }
    } catch (const WebAuthnError& e) {
        throw ApiError(Errc::bad_request, e.what(), reason(e.reason));
    }
    // The id and the COSE key are stored as base64url. last_used_at starts empty.
    const repo::CredentialRow row{base64url_encode(credential.credential_id), user_id,
                                  base64url_encode(credential.public_key_cose), credential.sign_count, rp_id,
                                  common::format_utc(now), {}};
    try {
        db_.write([&](db::Tx& tx) {
            // Serializable writes: two registrations at once cannot both pass this count.
            if (repo::credentials_of(tx, user_id).size() >= kCredentialLimit) throw limit_reached();
            repo::insert_credential(tx, row, credential.algorithm);
        });
    } catch (const db::DbError& e) {
        // A unique violation means the credential id is already stored.
        if (e.code != db::DbError::Code::unique_violation) throw;
        throw ApiError(Errc::conflict, "Esta huella digital ya está registrada", reason("duplicate"));
    }
}

json::object WebAuthnService::list(const std::string& user_id) {
    const auto rows = db_.read_value([&](db::Tx& tx) { return repo::credentials_of(tx, user_id); });
    json::array credentials;
    for (const auto& row : rows) {
        json::object item{{"credential_id", row.credential_id}, {"created_at", row.created_at}};
        // last_used_at is omitted for a credential that has never been used.
        if (!row.last_used_at.empty()) item["last_used_at"] = row.last_used_at;
        credentials.push_back(std::move(item));
    }
    return {{"credentials", std::move(credentials)}, {"limit", kCredentialLimit}};
}

void WebAuthnService::remove(const std::string& user_id, std::string_view credential_id) {
    // An id that is absent and an id owned by someone else both give the same not_found.
    const bool removed = db_.write_value([&](db::Tx& tx) { return repo::delete_credential(tx, user_id, credential_id); });
    if (!removed) throw ApiError(Errc::not_found, "Credencial no encontrada");
}

json::object WebAuthnService::login_options(const std::optional<std::string>& user_id, const RelyingParty& rp) {
    // With no user there are no allowCredentials, so the authenticator may offer any discoverable
    // credential.
    const auto mine = user_id ? db_.read_value([&](db::Tx& tx) { return repo::credentials_of(tx, *user_id); })
                              : std::vector<repo::CredentialRow>{};
    return {
        {"challenge", new_challenge(kLogin, user_id.value_or(""), rp)},
        {"rpId", rp.id},
        {"timeout", kCeremonyTimeoutMs},
        {"userVerification", "preferred"},
        {"allowCredentials", descriptors(mine)},
    };
}

std::string WebAuthnService::login_verify(const AssertionInput& input, const RelyingParty& rp) {
    const auto now = clock_();
    try {
        const auto client = read_client_data(input.client_data_json);
        const auto challenge = db_.write_value([&](db::Tx& tx) { return repo::take_challenge(tx, client.challenge); });
        // No user check here, because a challenge may name nobody. Ownership is checked after the
        // credential is loaded.
        if (!challenge || challenge->purpose != kLogin || common::parse_iso8601(challenge->expires_at) <= now) {
            throw WebAuthnError("challenge", "El desafío expiró o ya se usó. Intenta de nuevo.");
        }
        const auto id = base64url_encode(input.raw_id);
        const auto stored = db_.read_value([&](db::Tx& tx) { return repo::credential(tx, id); });
        // A challenge issued for one person's e-mail serves only that person's credentials.
        if (!stored || stored->rp_id != challenge->rp_id ||
            (!challenge->user_id.empty() && challenge->user_id != stored->user_id)) {
            throw WebAuthnError("credential", "Llave de acceso no reconocida");
        }
        // A stored key that cannot be decoded reaches verify_assertion as empty bytes.
        const auto public_key = base64url_decode(stored->public_key).value_or("");
        // verify_assertion returns the counter value to store next.
        const auto next = verify_assertion(
            input.client_data_json, input.authenticator_data, input.signature, input.user_handle,
            {public_key, static_cast<std::uint32_t>(stored->sign_count), stored->user_id},
            {kTypeGet, client.challenge, rp.origins, challenge->rp_id});
        // Compare-and-set on the count that was read. If another sign-in moved it in between, this
        // write matches no row.
        const bool moved = db_.write_value([&](db::Tx& tx) {
            return repo::record_use(tx, id, stored->sign_count, next, common::format_utc(now));
        });
        if (!moved) throw WebAuthnError("counter", "La llave de acceso se usó al mismo tiempo en otro lugar");
        return stored->user_id;
    } catch (const WebAuthnError& e) {
        // Every sign-in check failure answers unauthorized, keeping its machine reason.
        throw ApiError(Errc::unauthorized, e.what(), reason(e.reason));
    }
}

}  // namespace negova::modules::webauthn
