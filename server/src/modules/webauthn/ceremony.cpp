/*
 * Runs the relying party's checks for a WebAuthn registration and an assertion, turning each
 * failure into a WebAuthnError whose reason names the check. Both paths first compare the client
 * data JSON with the Expectations, then parse the authenticator data and match its rpIdHash and
 * presence flag. Registration then reads the attestation object and the new COSE key. An assertion
 * instead re-reads the stored COSE key and verifies the signature over the authenticator data
 * followed by the client data hash. The order of the checks decides which reason a caller sees
 * when several would fail.
 */
#include "modules/webauthn/ceremony.hpp"

#include "modules/webauthn/authenticator_data.hpp"
#include "modules/webauthn/cbor.hpp"
#include "modules/webauthn/cose_key.hpp"
#include "modules/webauthn/webauthn_error.hpp"

#include <boost/json/parse.hpp>
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>

namespace negova::modules::webauthn {
namespace {

using Digest = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

std::span<const unsigned char> as_bytes(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

Digest sha256(std::string_view text) {
    Digest out{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out.data());
    return out;
}

void check_client_data(std::string_view json, const Expectations& expected) {
    const auto client = read_client_data(json);
    // Type, challenge and origin are compared as exact strings. The origin must equal one entry of
    // the allowed list, so a different scheme, host or port fails.
    if (client.type != expected.type) throw WebAuthnError("type", "El tipo de operación de la credencial no corresponde");
    if (client.challenge != expected.challenge) throw WebAuthnError("challenge", "El desafío de la credencial no corresponde");
    if (std::find(expected.origins.begin(), expected.origins.end(), client.origin) == expected.origins.end()) {
        throw WebAuthnError("origin", "El origen de la credencial no está permitido");
    }
}

void check_rp_and_presence(const AuthenticatorData& data, std::string_view rp_id) {
    const auto expected = sha256(rp_id);
    // CRYPTO_memcmp compares all 32 bytes with SHA-256 of the rp id, taking the same time whatever
    // the content.
    if (CRYPTO_memcmp(expected.data(), data.rp_id_hash.data(), expected.size()) != 0) {
        throw WebAuthnError("rp_id", "La credencial pertenece a otro sitio");
    }
    if (!(data.flags & kFlagUserPresent)) {
        throw WebAuthnError("user_present", "El autenticador no confirmó la presencia del usuario");
    }
}

std::string signed_bytes(std::string_view authenticator_data, std::string_view client_data_json) {
    const auto hash = sha256(client_data_json);
    // The authenticator data is copied as raw bytes and the 32-byte hash is appended. The same
    // layout feeds the packed self-attestation and the assertion signature.
    std::string out(authenticator_data);
    out.append(reinterpret_cast<const char*>(hash.data()), hash.size());
    return out;
}

// "packed" without a certificate chain: the credential signs its own registration.
void check_self_attestation(const CborValue& statement, const PublicKey& key, std::string_view signed_data) {
    // The statement must name the same algorithm as the credential key and carry a byte-string
    // signature. That signature is then checked with the credential key itself.
    const auto* alg = statement.find("alg");
    const auto* sig = statement.find("sig");
    if (statement.find("x5c") || statement.find("ecdaaKeyId")) {
        throw WebAuthnError("attestation", "Atestación con certificado no admitida");
    }
    if (!alg || alg->type != CborValue::Type::integer || alg->integer != key.algorithm || !sig ||
        sig->type != CborValue::Type::bytes) {
        throw WebAuthnError("attestation", "La atestación de la credencial no es válida");
    }
    if (!verify_signature(key, as_bytes(signed_data), as_bytes(sig->string))) {
        throw WebAuthnError("attestation", "La firma de atestación no es válida");
    }
}

}  // namespace

ClientData read_client_data(std::string_view json) {
    boost::system::error_code ec;
    const auto value = boost::json::parse(json, ec);
    // A parse error and a JSON value that is not an object end the same way, so callers cannot
    // tell them apart.
    const auto* object = ec ? nullptr : value.if_object();
    if (!object) throw WebAuthnError("client_data", "Los datos del cliente de la credencial no son válidos");
    // Each of the three members must exist and be a JSON string; any other members are ignored.
    const auto text = [&](std::string_view key) {
        const auto* v = object->if_contains(key);
        if (!v || !v->is_string()) throw WebAuthnError("client_data", "Los datos del cliente de la credencial no son válidos");
        return std::string(v->get_string());
    };
    return {text("type"), text("challenge"), text("origin")};
}

NewCredential verify_registration(std::string_view client_data_json, std::string_view attestation_object,
                                  const Expectations& expected) {
    // Client data is checked before the attestation is decoded, so bad JSON reports client_data
    // even when the attestation object is broken too.
    check_client_data(client_data_json, expected);
    CborValue attestation;
    // CborError is turned into a WebAuthnError, so callers only ever see one exception type.
    try {
        attestation = read_cbor(as_bytes(attestation_object));
    } catch (const CborError&) {
        throw WebAuthnError("attestation", "El objeto de atestación no es válido");
    }
    const auto* fmt = attestation.find("fmt");
    const auto* statement = attestation.find("attStmt");
    const auto* auth_data = attestation.find("authData");
    if (!fmt || fmt->type != CborValue::Type::text || !statement || statement->type != CborValue::Type::map ||
        !auth_data || auth_data->type != CborValue::Type::bytes) {
        throw WebAuthnError("attestation", "El objeto de atestación no es válido");
    }
    const auto data = read_authenticator_data(as_bytes(auth_data->string));
    check_rp_and_presence(data, expected.rp_id);
    if (!data.credential) throw WebAuthnError("authenticator_data", "El autenticador no entregó la credencial");
    // The key is parsed before the format is looked at, because packed self-attestation needs it
    // to check the statement.
    const auto key = read_cose_key(data.credential->public_key);
    if (fmt->string == "none") {
        // Format none must carry an empty statement map; any member makes it fail.
        if (!statement->entries.empty()) throw WebAuthnError("attestation", "La atestación de la credencial no es válida");
    } else if (fmt->string == "packed") {
        check_self_attestation(*statement, key, signed_bytes(auth_data->string, client_data_json));
    } else {
        // The format name echoed in the message is cut to at most 32 characters.
        throw WebAuthnError("attestation", "Formato de atestación no admitido: " + fmt->string.substr(0, 32));
    }
    // The raw credential id and the COSE bytes are returned as received, so verify_assertion can
    // later decode the stored key again.
    return {data.credential->credential_id, data.credential->public_key_cose, key.algorithm, data.sign_count};
}

std::uint32_t verify_assertion(std::string_view client_data_json, std::string_view authenticator_data,
                               std::string_view signature, const std::optional<std::string>& user_handle,
                               const KnownCredential& known, const Expectations& expected) {
    check_client_data(client_data_json, expected);
    const auto data = read_authenticator_data(as_bytes(authenticator_data));
    check_rp_and_presence(data, expected.rp_id);
    // Checked only when the authenticator sent a handle; nullopt skips the check.
    if (user_handle && *user_handle != known.user_handle) {
        throw WebAuthnError("user_handle", "La credencial no pertenece a este usuario");
    }
    CborValue cose;
    try {
        // The stored key is decoded on every assertion, and damaged bytes report public_key.
        cose = read_cbor(as_bytes(known.public_key_cose));
    } catch (const CborError&) {
        throw WebAuthnError("public_key", "La llave guardada de la credencial no es válida");
    }
    const auto key = read_cose_key(cose);
    // The signature is verified before the counter, so the counter compared below comes from
    // signed data.
    if (!verify_signature(key, as_bytes(signed_bytes(authenticator_data, client_data_json)), as_bytes(signature))) {
        throw WebAuthnError("signature", "La firma de la credencial no es válida");
    }
    // A counter that does not move forward means a cloned authenticator (or a replay).
    if ((data.sign_count != 0 || known.sign_count != 0) && data.sign_count <= known.sign_count) {
        throw WebAuthnError("counter", "El contador de la credencial no avanzó; la llave podría estar clonada");
    }
    // Nothing here keeps the counter, so the caller must store this value for the next assertion.
    return data.sign_count;
}

}  // namespace negova::modules::webauthn
