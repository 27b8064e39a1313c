/*
 * Exercises the passkey service end to end with a TestAuthenticator that produces registration and
 * assertion payloads for challenges the service itself issues. Each parameterised test starts with
 * two verified accounts, a service whose clock reads the fixture's `now` field, and a relying
 * party holding one web origin plus the desktop origin. The helpers ask the service for options,
 * hand their challenge to the authenticator and package the answer as service input. refusal_of
 * reduces an ApiError to its HTTP status and `reason`, so failures can be listed as table rows.
 * The last test checks relying_party on its own, without a database.
 */
#include "modules/webauthn/webauthn_service.hpp"

#include "db/test_store.hpp"
#include "http/errors.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/webauthn/base64url.hpp"
#include "modules/webauthn/cose_key.hpp"
#include "modules/webauthn/test_authenticator.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace negova::modules::webauthn {
namespace {

using testing::TestAuthenticator;

struct Refusal {
    // The default of 200 with an empty reason means the call returned without throwing.
    int status = 200;
    std::string reason;
};

// Only http::ApiError is caught, so any other exception still fails the test; the reason stays
// empty when the error data is not an object or has no "reason" key.
Refusal refusal_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const http::ApiError& e) {
        const auto* data = e.data.if_object();
        const auto* why = data ? data->if_contains("reason") : nullptr;
        return {http::error_info(e.errc).status, why ? std::string(why->as_string()) : ""};
    }
    return {};
}

class WebAuthnServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // When the base fixture set no database, the accounts and service are not built.
        if (!db) return;
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        ana = auth::testing::verified_account(*ctx, mailer, "ana@example.com");
        luis = auth::testing::verified_account(*ctx, mailer, "luis@example.com");
        // The lambda captures the fixture, so a test that moves `now` changes the time the service
        // sees on its next call.
        service.emplace(*db, [this] { return now; });
    }

    std::string challenge(const boost::json::object& options) { return std::string(options.at("challenge").as_string()); }

    // Each call issues a new registration challenge, always with the display name "Ana", and the
    // authenticator signs it for kOrigin and rp.id.
    RegistrationInput registration(TestAuthenticator& key, const std::string& user) {
        const auto options = service->register_options({user, user + "@example.com", "Ana"}, rp);
        const auto made = key.make_credential(challenge(options), kOrigin, rp.id);
        return {key.credential_id, made.client_data_json, made.attestation_object};
    }

    // An empty for_user asks for discoverable-credential options; user_handle is left unset.
    AssertionInput assertion(TestAuthenticator& key, const std::optional<std::string>& for_user) {
        const auto options = service->login_options(for_user, rp);
        const auto a = key.get_assertion(challenge(options), kOrigin, rp.id);
        return {key.credential_id, a.client_data_json, a.authenticator_data, a.signature, std::nullopt};
    }

    static constexpr const char* kOrigin = "https://negova.example";
    RelyingParty rp{"negova.example", {kOrigin, std::string(kDesktopOrigin)}};
    common::Instant now = common::parse_iso8601("2025-03-01T12:00:00Z");
    auth::testing::RecordingMailer mailer;
    std::optional<Context> ctx;
    std::string ana, luis;
    std::optional<WebAuthnService> service;
};

TEST_P(WebAuthnServiceTest, RegisterListSignInAndRemove) {
    TestAuthenticator key(kEs256);
    service->register_verify(ana, registration(key, ana), rp);
    auto listed = service->list(ana);
    ASSERT_EQ(listed.at("credentials").as_array().size(), 1u);
    EXPECT_EQ(listed.at("limit"), 5);
    const auto id = base64url_encode(key.credential_id);
    EXPECT_EQ(listed.at("credentials").as_array()[0].at("credential_id"), boost::json::value(id));
    EXPECT_FALSE(listed.at("credentials").as_array()[0].as_object().contains("last_used_at"));

    const auto options = service->login_options(ana, rp);
    EXPECT_EQ(options.at("rpId"), "negova.example");
    ASSERT_EQ(options.at("allowCredentials").as_array().size(), 1u);
    EXPECT_EQ(options.at("allowCredentials").as_array()[0].at("id"), boost::json::value(id));
    EXPECT_TRUE(service->login_options(std::nullopt, rp).at("allowCredentials").as_array().empty());

    // The options were requested for no person, so the only link to Ana is the credential itself
    // and the handle set below.
    auto signed_in = assertion(key, std::nullopt);
    signed_in.user_handle = ana;
    EXPECT_EQ(service->login_verify(signed_in, rp), ana);
    EXPECT_TRUE(service->list(ana).at("credentials").as_array()[0].as_object().contains("last_used_at"));

    EXPECT_EQ(refusal_of([&] { service->remove(luis, id); }).status, 404);
    service->remove(ana, id);
    EXPECT_TRUE(service->list(ana).at("credentials").as_array().empty());
    // assertion() fetches a fresh challenge, so the refusal comes from the removed credential,
    // reported as "credential" and not "challenge".
    EXPECT_EQ(refusal_of([&] { service->login_verify(assertion(key, std::nullopt), rp); }).reason, "credential");
}

TEST_P(WebAuthnServiceTest, ChallengesServeOnceAndExpire) {
    TestAuthenticator key(kRs256);
    const auto reg = registration(key, ana);
    service->register_verify(ana, reg, rp);
    // Each row names a call that must be refused, with the expected status and reason.
    const struct {
        const char* name;
        std::function<void()> call;
        int status;
        const char* reason;
    } cases[] = {
        {"replayed registration", [&] { service->register_verify(ana, reg, rp); }, 400, "challenge"},
        {"registration on another person's challenge", [&] { service->register_verify(luis, registration(key, ana), rp); }, 400, "challenge"},
        {"replayed assertion",
         [&] {
             // The first login_verify succeeds and consumes the challenge, so only the second is
             // refused.
             const auto a = assertion(key, std::nullopt);
             service->login_verify(a, rp);
             service->login_verify(a, rp);
         },
         401, "challenge"},
        {"expired challenge",
         [&] {
             const auto a = assertion(key, std::nullopt);
             // Advancing exactly kChallengeLifetime (5 minutes) is already refused, so a challenge
             // is valid only for strictly less than that.
             now += kChallengeLifetime;
             service->login_verify(a, rp);
         },
         401, "challenge"},
        {"registration challenge used to sign in",
         [&] {
             // A registration challenge cannot be used to sign in, even though the key signs it
             // correctly.
             const auto options = service->register_options({ana, "ana@example.com", "Ana"}, rp);
             const auto a = key.get_assertion(challenge(options), kOrigin, rp.id);
             service->login_verify({key.credential_id, a.client_data_json, a.authenticator_data, a.signature, std::nullopt}, rp);
         },
         401, "challenge"},
        {"challenge issued for another e-mail", [&] { service->login_verify(assertion(key, luis), rp); }, 401, "credential"},
        {"foreign origin",
         [&] {
             const auto options = service->login_options(std::nullopt, rp);
             const auto a = key.get_assertion(challenge(options), "https://evil.example", rp.id);
             service->login_verify({key.credential_id, a.client_data_json, a.authenticator_data, a.signature, std::nullopt}, rp);
         },
         401, "origin"},
        {"counter that did not move",
         [&] {
             // The key already signed in during the replay row, so a count of 0 is not above the
             // stored one.
             key.counter = 0;
             service->login_verify(assertion(key, std::nullopt), rp);
         },
         401, "counter"},
    };
    // Rows run in order and share the key, service and clock; the expired row leaves `now` five
    // minutes later for the rows after it.
    for (const auto& c : cases) {
        const auto got = refusal_of(c.call);
        EXPECT_EQ(got.status, c.status) << c.name;
        EXPECT_EQ(got.reason, c.reason) << c.name;
    }
}

// Ana fills all five slots; after that her next options request is refused with "limit", while
// Luis still has room.
TEST_P(WebAuthnServiceTest, AtMostFiveCredentialsAndNoneTwice) {
    std::vector<TestAuthenticator> keys;
    for (std::size_t i = 0; i < kCredentialLimit; ++i) {
        keys.emplace_back(kEs256);
        service->register_verify(ana, registration(keys.back(), ana), rp);
    }
    EXPECT_EQ(refusal_of([&] { service->register_options({ana, "ana@example.com", "Ana"}, rp); }).reason, "limit");
    // Luis registering Ana's authenticator is refused: a credential id belongs to one person.
    EXPECT_EQ(refusal_of([&] { service->register_verify(luis, registration(keys.front(), luis), rp); }).reason, "duplicate");
    // The refused duplicate changed neither person's list.
    EXPECT_EQ(service->list(ana).at("credentials").as_array().size(), kCredentialLimit);
    EXPECT_TRUE(service->list(luis).at("credentials").as_array().empty());
}

// Instantiates this fixture's TEST_P cases; without it they would not run.
NEGOVA_ON_BOTH_DATABASES(WebAuthnServiceTest);

// With a public URL the id is the bare host, the origin keeps scheme and port but drops the path,
// and the Host argument is ignored; without one, the Host gives both an http and an https origin,
// and the desktop origin comes last in both cases.
TEST(RelyingParty, ComesFromThePublicAddressElseTheHost) {
    const auto from_url = relying_party("https://negova.example:8443/app", "ignored");
    EXPECT_EQ(from_url.id, "negova.example");
    EXPECT_EQ(from_url.origins, (std::vector<std::string>{"https://negova.example:8443", "negova://app"}));
    const auto from_host = relying_party("", "localhost:8080");
    EXPECT_EQ(from_host.id, "localhost");
    EXPECT_EQ(from_host.origins,
              (std::vector<std::string>{"http://localhost:8080", "https://localhost:8080", "negova://app"}));
    // An empty Host, one with a path, one with a space and one with CR LF and a header after it
    // are each refused with 400.
    for (const auto* bad : {"", "evil.example/path", "a b", "x\r\nSet-Cookie: y"}) {
        EXPECT_EQ(refusal_of([&] { relying_party("", bad); }).status, 400) << bad;
    }
}

}  // namespace
}  // namespace negova::modules::webauthn
