/*
 * Builds the registration and sign-in payloads a browser would post, for use in tests. A
 * TestAuthenticator holds a random 16-byte credential id, a counter and a key. cose_key encodes
 * the public half of that key, authenticator_data lays out the rp hash, flags, counter and
 * optional attested credential data, and sign makes a SHA-256 signature. make_credential and
 * get_assertion join these with client_data_json. A small definite-length CBOR writer (head and
 * the cbor_* helpers) produces every encoded item, and get_assertion raises counter before
 * building data, so the signed bytes carry the new value.
 */
#include "modules/webauthn/test_authenticator.hpp"

#include "modules/webauthn/authenticator_data.hpp"
#include "modules/webauthn/base64url.hpp"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/sha.h>
#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace negova::modules::webauthn::testing {
namespace {

// Builds the CBOR initial byte: the major type goes in the top 3 bits, then either the value
// itself (under 24) or 24/25/26/27 for 1/2/4/8 big-endian bytes that follow. For example, head(2,
// 300) gives 0x59 0x01 0x2C.
std::string head(int major, std::uint64_t n) {
    std::string out;
    const auto m = static_cast<char>(major << 5);
    if (n < 24) return std::string(1, static_cast<char>(m | n));
    int bytes = n <= 0xFF ? 1 : n <= 0xFFFF ? 2 : n <= 0xFFFFFFFF ? 4 : 8;
    out += static_cast<char>(m | (bytes == 1 ? 24 : bytes == 2 ? 25 : bytes == 4 ? 26 : 27));
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    return out;
}

// Minimal-length unsigned big-endian bytes. Leading zeros are dropped, and a zero BIGNUM gives an
// empty string.
std::string big_endian(const BIGNUM* bn) {
    std::string out(static_cast<std::size_t>(BN_num_bytes(bn)), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

std::string random_bytes(std::size_t n) {
    std::string out(n, '\0');
    randombytes_buf(out.data(), n);
    return out;
}

}  // namespace

std::string cbor_int(std::int64_t value) {
    // Negative values use major type 1 holding -1 - value. For example, -7 becomes 0x26, and -257
    // becomes head(1, 256) = 0x39 0x01 0x00.
    return value >= 0 ? head(0, static_cast<std::uint64_t>(value)) : head(1, static_cast<std::uint64_t>(-1 - value));
}
std::string cbor_bytes(std::string_view bytes) { return head(2, bytes.size()) + std::string(bytes); }
std::string cbor_text(std::string_view text) { return head(3, text.size()) + std::string(text); }
// Entries are written in the order given, with no sorting or duplicate check. Keys and values must
// already be encoded items.
std::string cbor_map(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string out = head(5, entries.size());
    for (const auto& [k, v] : entries) out += k + v;
    return out;
}

std::string client_data_json(std::string_view type, std::string_view challenge, std::string_view origin) {
    // Values are pasted in without JSON escaping, so the arguments must not contain quotes or
    // backslashes. crossOrigin is always false.
    return R"({"type":")" + std::string(type) + R"(","challenge":")" + std::string(challenge) + R"(","origin":")" +
           std::string(origin) + R"(","crossOrigin":false})";
}

// Each instance gets a fresh random credential id. Any algorithm other than kEs256 takes the RSA
// branch.
TestAuthenticator::TestAuthenticator(std::int64_t algorithm)
    : credential_id(random_bytes(16)), algorithm_(algorithm) {
    if (algorithm == kEs256) {
        key_.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    } else {
        // RSA key generation is slow under the sanitizers; the tests share one key.
        static const Pkey rsa(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{2048}));
        // up_ref adds a reference for key_, so each instance's PkeyFree drops only its own
        // reference and the shared static key stays alive.
        if (rsa && EVP_PKEY_up_ref(rsa.get()) == 1) key_.reset(rsa.get());
    }
    if (!key_) throw std::runtime_error("no se pudo crear la llave de prueba");
}

std::string TestAuthenticator::cose_key() const {
    if (algorithm_ == kEs256) {
        unsigned char point[65];
        std::size_t size = 0;
        EVP_PKEY_get_octet_string_param(key_.get(), OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &size);
        // The point is 0x04 || x || y. The substrings at offsets 1 and 33 take the two 32-byte
        // coordinates.
        const std::string p(reinterpret_cast<const char*>(point), size);
        return cbor_map({{cbor_int(1), cbor_int(2)},
                         {cbor_int(3), cbor_int(kEs256)},
                         {cbor_int(-1), cbor_int(1)},
                         {cbor_int(-2), cbor_bytes(p.substr(1, 32))},
                         {cbor_int(-3), cbor_bytes(p.substr(33, 32))}});
    }
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    // EVP_PKEY_get_bn_param allocates new BIGNUMs, which are freed below once they are encoded.
    EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_RSA_N, &n);
    EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_RSA_E, &e);
    auto out = cbor_map({{cbor_int(1), cbor_int(3)},
                         {cbor_int(3), cbor_int(kRs256)},
                         {cbor_int(-1), cbor_bytes(big_endian(n))},
                         {cbor_int(-2), cbor_bytes(big_endian(e))}});
    BN_free(n);
    BN_free(e);
    return out;
}

std::string TestAuthenticator::authenticator_data(std::string_view rp_id, unsigned char flags,
                                                  bool with_credential) const {
    unsigned char hash[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(rp_id.data()), rp_id.size(), hash);
    std::string out(reinterpret_cast<const char*>(hash), sizeof hash);
    // The attested-data flag is added only when credential data follows.
    out += static_cast<char>(flags | (with_credential ? kFlagAttestedData : 0));
    // The counter goes out as 4 big-endian bytes. For example, 258 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((counter >> shift) & 0xFF);
    if (with_credential) {
        out += std::string(16, '\0');  // AAGUID
        // A two-byte big-endian id length, so 16 becomes 00 10.
        out += static_cast<char>(credential_id.size() >> 8);
        out += static_cast<char>(credential_id.size() & 0xFF);
        out += credential_id + cose_key();
    }
    return out;
}

std::string TestAuthenticator::sign(std::string_view data) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t size = 0;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key_.get());
    // The first call, with a null buffer, asks only for the largest signature size. The resize
    // below trims to the real length, since DER ECDSA signatures vary in length.
    EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    std::string out(size, '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &size,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    EVP_MD_CTX_free(ctx);
    out.resize(size);
    return out;
}

namespace {
std::string hash_of(std::string_view text) {
    unsigned char hash[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), hash);
    return std::string(reinterpret_cast<const char*>(hash), sizeof hash);
}
}  // namespace

Registration TestAuthenticator::make_credential(std::string_view challenge, std::string_view origin,
                                                std::string_view rp_id, bool packed_self) const {
    Registration out;
    out.client_data_json = client_data_json("webauthn.create", challenge, origin);
    // Registration always claims user presence and user verification, and always carries attested
    // credential data.
    const auto data = authenticator_data(rp_id, kFlagUserPresent | kFlagUserVerified, true);
    const auto statement =
        packed_self ? cbor_map({{cbor_text("alg"), cbor_int(algorithm_)},
                                {cbor_text("sig"), cbor_bytes(sign(data + hash_of(out.client_data_json)))}})
                    : cbor_map({});
    out.attestation_object = cbor_map({{cbor_text("fmt"), cbor_text(packed_self ? "packed" : "none")},
                                       {cbor_text("attStmt"), statement},
                                       {cbor_text("authData"), cbor_bytes(data)}});
    return out;
}

Assertion TestAuthenticator::get_assertion(std::string_view challenge, std::string_view origin,
                                           std::string_view rp_id, unsigned char flags, bool count) {
    // count = false leaves the counter where it is, so the assertion repeats the last value.
    if (count) ++counter;
    Assertion out;
    out.client_data_json = client_data_json("webauthn.get", challenge, origin);
    out.authenticator_data = authenticator_data(rp_id, flags, false);
    // Signs the same authData || SHA-256(clientDataJSON) message that the server checks.
    out.signature = sign(out.authenticator_data + hash_of(out.client_data_json));
    return out;
}

}  // namespace negova::modules::webauthn::testing
