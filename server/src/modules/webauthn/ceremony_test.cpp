/*
 * Drives registration and assertion through a software authenticator, once for each key algorithm
 * given as the Ceremony parameter, and judges each refusal by the reason of the WebAuthnError it
 * raises. The refusal tables build a valid ceremony, change one thing, and expect one reason.
 * Because verification stops at the first failing check, each case also fixes the order of the
 * checks. A last table feeds hand-built COSE keys to read_cose_key and expects every one to be
 * refused.
 */
#include "modules/webauthn/ceremony.hpp"

#include "modules/webauthn/authenticator_data.hpp"
#include "modules/webauthn/test_authenticator.hpp"
#include "modules/webauthn/webauthn_error.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace negova::modules::webauthn {
namespace {

using testing::TestAuthenticator;

// Expectations holds string views and a span, so the values it points at live in these
// namespace-scope objects for the whole run.
const std::string kRpId = "negova.example";
const std::string kOrigin = "https://negova.example";
const std::string kChallenge = "q1w2e3r4t5y6u7i8o9p0aa";
// Two allowed origins. The tests sign with the first and expect a foreign host or another scheme
// to be refused.
const std::vector<std::string> kOrigins{kOrigin, "negova://app"};

Expectations expect(std::string_view type) { return {type, kChallenge, kOrigins, kRpId}; }

// Returns the reason of a WebAuthnError, or "accepted" when the call returns normally; any other
// exception escapes and fails the test. A case that should fail but passes shows up as a mismatch
// against "accepted".
std::string reason_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const WebAuthnError& e) {
        return e.reason;
    }
    return "accepted";
}

// The parameter is the COSE algorithm number the test authenticator signs with.
class Ceremony : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(Ceremony, RegistrationGivesTheCredentialAndItsKey) {
    // Both attestation formats, none and packed self-attestation, must give the same stored
    // credential.
    for (const bool packed : {false, true}) {
        TestAuthenticator authenticator(GetParam());
        const auto reg = authenticator.make_credential(kChallenge, kOrigin, kRpId, packed);
        const auto credential = verify_registration(reg.client_data_json, reg.attestation_object, expect(kTypeCreate));
        EXPECT_EQ(credential.credential_id, authenticator.credential_id);
        EXPECT_EQ(credential.public_key_cose, authenticator.cose_key());
        EXPECT_EQ(credential.algorithm, GetParam());
        // The test expects a fresh authenticator to report a sign count of zero at registration.
        EXPECT_EQ(credential.sign_count, 0u);
    }
}

TEST_P(Ceremony, RegistrationRefusals) {
    const struct {
        const char* name;
        std::function<testing::Registration(TestAuthenticator&)> make;
        const char* reason;
    } cases[] = {
        {"wrong challenge", [](auto& a) { return a.make_credential("otro-desafio", kOrigin, kRpId); }, "challenge"},
        {"foreign origin", [](auto& a) { return a.make_credential(kChallenge, "https://evil.example", kRpId); }, "origin"},
        {"origin of another scheme", [](auto& a) { return a.make_credential(kChallenge, "http://negova.example", kRpId); }, "origin"},
        {"wrong rpId hash", [](auto& a) { return a.make_credential(kChallenge, kOrigin, "evil.example"); }, "rp_id"},
        {"get instead of create",
         [](auto& a) {
             // Everything except the client data type stays valid, so type is the reason reported.
             auto r = a.make_credential(kChallenge, kOrigin, kRpId);
             r.client_data_json = testing::client_data_json("webauthn.get", kChallenge, kOrigin);
             return r;
         },
         "type"},
        {"user not present",
         [](auto& a) {
             // Built by hand so the authenticator data carries flags 0x04 instead of 0x01; the
             // case expects the presence check to refuse it.
             testing::Registration r;
             r.client_data_json = testing::client_data_json("webauthn.create", kChallenge, kOrigin);
             r.attestation_object = testing::cbor_map({{testing::cbor_text("fmt"), testing::cbor_text("none")},
                                                       {testing::cbor_text("attStmt"), testing::cbor_map({})},
                                                       {testing::cbor_text("authData"),
                                                        testing::cbor_bytes(a.authenticator_data(kRpId, 0x04, true))}});
             return r;
         },
         "user_present"},
        {"no credential in the data",
         [](auto& a) {
             // The same hand-built object, but the last argument false leaves out the attested
             // credential. The expected reason shows this is caught after the rp and presence
             // checks pass.
             testing::Registration r;
             r.client_data_json = testing::client_data_json("webauthn.create", kChallenge, kOrigin);
             r.attestation_object = testing::cbor_map({{testing::cbor_text("fmt"), testing::cbor_text("none")},
                                                       {testing::cbor_text("attStmt"), testing::cbor_map({})},
                                                       {testing::cbor_text("authData"),
                                                        testing::cbor_bytes(a.authenticator_data(kRpId, 0x01, false))}});
             return r;
         },
         "authenticator_data"},
        {"unknown attestation format",
         [](auto& a) {
             // Keeps the valid client data and replaces only the attestation object, so
             // verification reaches the format check.
             auto r = a.make_credential(kChallenge, kOrigin, kRpId);
             r.attestation_object = testing::cbor_map(
                 {{testing::cbor_text("fmt"), testing::cbor_text("fido-u2f")},
                  {testing::cbor_text("attStmt"), testing::cbor_map({})},
                  {testing::cbor_text("authData"), testing::cbor_bytes(a.authenticator_data(kRpId, 0x01, true))}});
             return r;
         },
         "attestation"},
        {"packed signature over other data",
         [this](auto& a) {
             // The statement names the right algorithm, taken from GetParam through the captured
             // this. Only the signature, made over "otro" instead of the signed bytes, is wrong.
             testing::Registration r;
             r.client_data_json = testing::client_data_json("webauthn.create", kChallenge, kOrigin);
             r.attestation_object = testing::cbor_map(
                 {{testing::cbor_text("fmt"), testing::cbor_text("packed")},
                  {testing::cbor_text("attStmt"), testing::cbor_map({{testing::cbor_text("alg"), testing::cbor_int(GetParam())},
                                                                     {testing::cbor_text("sig"), testing::cbor_bytes(a.sign("otro"))}})},
                  {testing::cbor_text("authData"), testing::cbor_bytes(a.authenticator_data(kRpId, 0x01, true))}});
             return r;
         },
         "attestation"},
        {"attestation object not CBOR",
         [](auto& a) {
             auto r = a.make_credential(kChallenge, kOrigin, kRpId);
             // Text that is not CBOR must be reported as attestation; no CborError may escape.
             r.attestation_object = "not cbor at all";
             return r;
         },
         "attestation"},
        {"client data not JSON",
         [](auto& a) {
             auto r = a.make_credential(kChallenge, kOrigin, kRpId);
             // Cut-off JSON. Client data is checked first, so its reason wins.
             r.client_data_json = "{\"type\":";
             return r;
         },
         "client_data"},
    };
    // Each case gets a fresh authenticator, so one case's state cannot reach the next.
    for (const auto& c : cases) {
        TestAuthenticator authenticator(GetParam());
        const auto reg = c.make(authenticator);
        EXPECT_EQ(reason_of([&] { verify_registration(reg.client_data_json, reg.attestation_object, expect(kTypeCreate)); }),
                  c.reason)
            << c.name;
    }
}

// Holds the authenticator, with its counter state, next to what the server would have stored after
// registering.
struct Registered {
    TestAuthenticator authenticator;
    KnownCredential known;
};

Registered registered(std::int64_t algorithm) {
    TestAuthenticator authenticator(algorithm);
    const auto reg = authenticator.make_credential(kChallenge, kOrigin, kRpId);
    const auto c = verify_registration(reg.client_data_json, reg.attestation_object, expect(kTypeCreate));
    // The stored counter comes from the verified registration. The user handle is a fixed value
    // that the assertions compare against.
    return {std::move(authenticator), {c.public_key_cose, c.sign_count, "65f0c0ffee0000000000abcd"}};
}

TEST_P(Ceremony, AssertionAnswersTheNewCounter) {
    auto [authenticator, known] = registered(GetParam());
    const auto a = authenticator.get_assertion(kChallenge, kOrigin, kRpId);
    // known is not updated between the two calls, so the same assertion passes twice, answering
    // the 1 carried in its authenticator data. The verifier keeps no state; the caller must store
    // the returned counter.
    EXPECT_EQ(verify_assertion(a.client_data_json, a.authenticator_data, a.signature, known.user_handle, known,
                               expect(kTypeGet)),
              1u);
    // Without a user handle (a credential named in allowCredentials) it passes too.
    EXPECT_EQ(verify_assertion(a.client_data_json, a.authenticator_data, a.signature, std::nullopt, known,
                               expect(kTypeGet)),
              1u);
}

TEST_P(Ceremony, AssertionRefusals) {
    const struct {
        const char* name;
        // Each tamper gets the fresh assertion, the authenticator, the stored credential and the
        // user handle to send, and changes one of them.
        std::function<void(testing::Assertion&, TestAuthenticator&, KnownCredential&, std::optional<std::string>&)> tamper;
        const char* reason;
    } cases[] = {
        {"flipped signature byte", [](auto& a, auto&, auto&, auto&) { a.signature[a.signature.size() / 2] ^= 0x01; }, "signature"},
        {"flipped authenticator data byte", [](auto& a, auto&, auto&, auto&) { a.authenticator_data[36] ^= 0x10; }, "signature"},
        {"client data changed after signing",
         [](auto& a, auto&, auto&, auto&) { a.client_data_json.insert(a.client_data_json.size() - 1, ",\"x\":1"); },
         "signature"},
        {"foreign origin", [](auto& a, auto& t, auto&, auto&) { a = t.get_assertion(kChallenge, "https://evil.example", kRpId); }, "origin"},
        {"wrong challenge", [](auto& a, auto& t, auto&, auto&) { a = t.get_assertion("otro", kOrigin, kRpId); }, "challenge"},
        {"wrong rpId hash", [](auto& a, auto& t, auto&, auto&) { a = t.get_assertion(kChallenge, kOrigin, "evil.example"); }, "rp_id"},
        {"user not present", [](auto& a, auto& t, auto&, auto&) { a = t.get_assertion(kChallenge, kOrigin, kRpId, 0x04); }, "user_present"},
        {"create instead of get",
         [](auto& a, auto& t, auto&, auto&) {
             a.client_data_json = testing::client_data_json("webauthn.create", kChallenge, kOrigin);
             // The signature is redone over the authenticator data and 32 zero bytes instead of
             // the real client data hash. The type check runs first, so type is the reported
             // reason.
             a.signature = t.sign(a.authenticator_data + std::string(32, '\0'));
         },
         "type"},
        {"counter that did not move",
         [](auto& a, auto& t, auto& k, auto&) {
             // The authenticator is set behind the stored counter, so the new value cannot exceed
             // it.
             k.sign_count = 5;
             t.counter = 4;
             a = t.get_assertion(kChallenge, kOrigin, kRpId);
         },
         "counter"},
        {"counter left at zero by a counting credential",
         [](auto& a, auto& t, auto& k, auto&) {
             // A stored nonzero counter with a new value of zero is refused, because zero passes
             // only when both sides are zero.
             k.sign_count = 3;
             t.counter = 0;
             a = t.get_assertion(kChallenge, kOrigin, kRpId, 0x05, false);
         },
         "counter"},
        {"user handle of someone else", [](auto&, auto&, auto&, auto& h) { h = "otro-usuario"; }, "user_handle"},
        {"truncated authenticator data", [](auto& a, auto&, auto&, auto&) { a.authenticator_data.resize(20); }, "authenticator_data"},
        {"trailing authenticator data", [](auto& a, auto&, auto&, auto&) { a.authenticator_data += "x"; }, "authenticator_data"},
        {"stored key damaged", [](auto&, auto&, auto& k, auto&) { k.public_key_cose = "\xa1"; }, "public_key"},
    };
    for (const auto& c : cases) {
        // Each case starts from a new registration and a valid assertion that sends the stored
        // user handle.
        auto [authenticator, known] = registered(GetParam());
        auto assertion = authenticator.get_assertion(kChallenge, kOrigin, kRpId);
        std::optional<std::string> handle = known.user_handle;
        c.tamper(assertion, authenticator, known, handle);
        EXPECT_EQ(reason_of([&] {
                      verify_assertion(assertion.client_data_json, assertion.authenticator_data, assertion.signature,
                                       handle, known, expect(kTypeGet));
                  }),
                  c.reason)
            << c.name;
    }
}

TEST_P(Ceremony, AuthenticatorsThatNeverCountAreAccepted) {
    auto [authenticator, known] = registered(GetParam());
    // The stored count and the assertion counter both stay at zero, so every assertion passes and
    // answers 0. The loop shows that a second such assertion is accepted too.
    for (int i = 0; i < 2; ++i) {
        const auto a = authenticator.get_assertion(kChallenge, kOrigin, kRpId, 0x01, false);
        EXPECT_EQ(verify_assertion(a.client_data_json, a.authenticator_data, a.signature, std::nullopt, known,
                                   expect(kTypeGet)),
                  0u);
    }
}

// Names each instantiation ES256 or RS256 instead of the numeric algorithm.
INSTANTIATE_TEST_SUITE_P(Keys, Ceremony, ::testing::Values(kEs256, kRs256),
                         [](const auto& info) { return info.param == kEs256 ? "ES256" : "RS256"; });

TEST(CoseKey, RefusesKeysItCannotUse) {
    using namespace testing;
    // 32 bytes is the right length for a P-256 coordinate, so the point cases fail on curve
    // membership or curve id, not on size.
    const std::string x(32, '\x01');
    // The maps use the COSE labels 1 (kty), 3 (alg), -1 (crv or RSA n), -2 (x or RSA e) and -3
    // (y). EdDSA (-8) is neither ES256 nor RS256, and a 128-byte modulus is 1024 bits.
    const struct {
        const char* name;
        std::string cose;
    } cases[] = {
        {"EdDSA", cbor_map({{cbor_int(1), cbor_int(1)}, {cbor_int(3), cbor_int(-8)}, {cbor_int(-1), cbor_int(6)},
                            {cbor_int(-2), cbor_bytes(x)}})},
        {"ES256 point off the curve", cbor_map({{cbor_int(1), cbor_int(2)}, {cbor_int(3), cbor_int(-7)},
                                                {cbor_int(-1), cbor_int(1)}, {cbor_int(-2), cbor_bytes(x)},
                                                {cbor_int(-3), cbor_bytes(x)}})},
        {"ES256 on another curve", cbor_map({{cbor_int(1), cbor_int(2)}, {cbor_int(3), cbor_int(-7)},
                                             {cbor_int(-1), cbor_int(2)}, {cbor_int(-2), cbor_bytes(x)},
                                             {cbor_int(-3), cbor_bytes(x)}})},
        {"ES256 short coordinate", cbor_map({{cbor_int(1), cbor_int(2)}, {cbor_int(3), cbor_int(-7)},
                                             {cbor_int(-1), cbor_int(1)}, {cbor_int(-2), cbor_bytes("ab")},
                                             {cbor_int(-3), cbor_bytes(x)}})},
        {"RS256 with a short modulus", cbor_map({{cbor_int(1), cbor_int(3)}, {cbor_int(3), cbor_int(-257)},
                                                 {cbor_int(-1), cbor_bytes(std::string(128, '\xC3'))},
                                                 {cbor_int(-2), cbor_bytes("\x01\x00\x01")}})},
        // 2^4159 + 3: odd and free of small factors, so OpenSSL alone accepts it after a slow check.
        {"RS256 with a modulus too long to check quickly",
         cbor_map({{cbor_int(1), cbor_int(3)}, {cbor_int(3), cbor_int(-257)},
                   {cbor_int(-1), cbor_bytes("\x80" + std::string(518, '\0') + "\x03")},
                   {cbor_int(-2), cbor_bytes(std::string("\x01\x00\x01", 3))}})},
        {"no algorithm", cbor_map({{cbor_int(1), cbor_int(2)}})},
        {"not a map", cbor_bytes("x")},
    };
    // Each key must decode as CBOR first, so every refusal comes from read_cose_key and must carry
    // reason public_key.
    for (const auto& c : cases) {
        const auto cose = read_cbor(std::span(reinterpret_cast<const unsigned char*>(c.cose.data()), c.cose.size()));
        EXPECT_EQ(reason_of([&] { read_cose_key(cose); }), "public_key") << c.name;
    }
}

}  // namespace
}  // namespace negova::modules::webauthn
