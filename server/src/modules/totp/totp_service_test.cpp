/*
 * Tests TotpService against a real store with a clock the test controls. The fixture makes a
 * verified account and a service whose clock reads the member `now`, so a test moves time by whole
 * steps instead of waiting. Codes are computed from the secret the service answered, at `now` plus
 * an optional shift. The tests cover setup, reuse of a step, lockout after wrong codes, the unlock
 * duration, the employee-mode rules and the sealing of stored secrets. NEGOVA_ON_BOTH_DATABASES
 * runs each test on both databases.
 */
#include "modules/totp/totp_service.hpp"

#include "db/test_store.hpp"
#include "http/errors.hpp"
#include "http/testing/status_of.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/totp/totp_code.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace negova::modules::totp {
namespace {

namespace json = boost::json;
using http::testing::status_of;

class TotpServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Without a database from the base fixture the rest of the setup is skipped, since every
        // later step dereferences `db`.
        if (!db) return;
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        user = auth::testing::verified_account(*ctx, mailer, "ana@example.com");
        // The lambda captures `this` and reads `now` on every call, so a test that assigns to
        // `now` changes the service's time at once. The service shares the auth context's secret
        // box, so the secrets it seals are the ones that box opens.
        service.emplace(*db, *ctx->auth.secret_box, [this] { return now; });
    }

    std::string code(const std::string& secret, std::chrono::seconds shift = {}) {
        // Seconds since the epoch of `now + shift`; a shift of minus one step gives the previous
        // step's code, which the reuse test needs.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>((now + shift).time_since_epoch()).count();
        return code_at(*base32_decode(secret), step_at(seconds));
    }

    // Set up and turned on; answers the secret.
    std::string enabled() {
        const auto secret = std::string(service->setup(user, "ana@example.com").at("secret").as_string());
        // The pending secret's code at the current step turns two-step verification on.
        service->verify_setup(user, code(secret));
        // Moves one step on so the caller's first code comes from a step verify_setup has not
        // used. A step is accepted only once.
        now += std::chrono::seconds(kStepSeconds);
        return secret;
    }

    // A fixed starting instant keeps the codes and the formatted unlock times reproducible.
    common::Instant now = common::parse_iso8601("2025-03-01T12:00:05Z");
    auth::testing::RecordingMailer mailer;
    std::optional<Context> ctx;
    std::string user;
    // Optional because it can only be built once SetUp knows there is a database and an account.
    std::optional<TotpService> service;
};

TEST_P(TotpServiceTest, SetupStoresAPendingSecretAndOnlyItsCodeTurnsItOn) {
    const auto answer = service->setup(user, "ana@example.com");
    const std::string secret(answer.at("secret").as_string());
    EXPECT_TRUE(std::string(answer.at("qr_code").as_string()).starts_with("data:image/png;base64,"));
    EXPECT_NE(std::string(answer.at("otpauth_url").as_string()).find("secret=" + secret), std::string::npos);
    // Setup alone leaves verification off until a code proves the app holds the secret.
    EXPECT_EQ(service->status(user).at("totp_enabled"), false);

    const auto other = base32_encode(new_secret());
    // A code from another random secret gets 400 and leaves verification off.
    EXPECT_EQ(status_of([&] { service->verify_setup(user, code(other)); }), 400);
    EXPECT_EQ(service->status(user).at("totp_enabled"), false);

    service->verify_setup(user, code(secret));
    EXPECT_EQ(service->status(user).at("totp_enabled"), true);
    // Once verification is on, a new setup is refused with 409 instead of replacing the secret.
    EXPECT_EQ(status_of([&] { service->setup(user, "ana@example.com"); }), 409);
}

TEST_P(TotpServiceTest, AnAcceptedStepIsNeverAcceptedAgain) {
    const auto secret = enabled();
    const auto first = code(secret);
    EXPECT_EQ(status_of([&] { service->verify(user, first); }), 200);
    // The same code at the same step is refused with 400 the second time.
    EXPECT_EQ(status_of([&] { service->verify(user, first); }), 400);
    // The previous step's code is within the window but older than the step just used.
    EXPECT_EQ(status_of([&] { service->verify(user, code(secret, -std::chrono::seconds(kStepSeconds))); }), 400);
    now += std::chrono::seconds(kStepSeconds);
    // A new step brings a new code, and that code is accepted.
    EXPECT_EQ(status_of([&] { service->verify(user, code(secret)); }), 200);
}

TEST_P(TotpServiceTest, RepeatedWrongCodesLockForAWhile) {
    const auto secret = enabled();
    const auto wrong = code(base32_encode(new_secret()));
    // With kMaxFailedCodes = 5, each of five wrong codes gets 400.
    for (int i = 0; i < kMaxFailedCodes; ++i) EXPECT_EQ(status_of([&] { service->verify(user, wrong); }), 400);
    // The sixth attempt is refused with 429 although its code is right: the lock blocks the check
    // itself.
    EXPECT_EQ(status_of([&] { service->verify(user, code(secret)); }), 429);
    // kLockAfterFailures is 5 minutes, so 5 min 1 s later the lock is over and the right code gets
    // 200.
    now += kLockAfterFailures + std::chrono::seconds(1);
    EXPECT_EQ(status_of([&] { service->verify(user, code(secret)); }), 200);
}

TEST_P(TotpServiceTest, UnlockLastsTheChosenDuration) {
    const auto secret = enabled();
    // No code is needed here because employee mode is off.
    service->set_duration(user, 15, std::nullopt);
    const auto until = std::string(service->verify(user, code(secret)).at("unlocked_until").as_string());
    // The unlock ends at the verification time plus the chosen 15 minutes, formatted as UTC.
    EXPECT_EQ(until, common::format_utc(now + std::chrono::minutes(15)));
    EXPECT_EQ(service->status(user).at("unlocked_until"), json::value(until));
    now += std::chrono::minutes(15);
    // At exactly 15 minutes the unlock is already gone, so the end instant itself is not unlocked.
    EXPECT_FALSE(service->status(user).contains("unlocked_until"));
}

TEST_P(TotpServiceTest, WeakeningEmployeeModeNeedsAValidCode) {
    const auto secret = enabled();
    using Sections = std::optional<std::vector<std::string>>;
    // Turning on and naming the sections needs no code.
    service->toggle_employee_mode(user, true, std::nullopt, Sections({"inventario", "clientes"}));
    const struct {
        const char* name;
        std::function<void()> call;
        int status;
    } cases[] = {
        {"narrowing without a code", [&] { service->toggle_employee_mode(user, true, std::nullopt, Sections({"inventario"})); }, 422},
        {"narrowing with a wrong code", [&] { service->toggle_employee_mode(user, true, "000000", Sections({"inventario"})); }, 400},
        {"switching off without a code", [&] { service->toggle_employee_mode(user, false, std::nullopt, std::nullopt); }, 422},
        {"changing the duration without a code", [&] { service->set_duration(user, 480, std::nullopt); }, 422},
        {"an unknown section", [&] { service->toggle_employee_mode(user, true, std::nullopt, Sections({"caja"})); }, 422},
        {"an unknown duration", [&] { service->set_duration(user, 45, code(secret)); }, 422},
        {"widening without a code", [&] { service->toggle_employee_mode(user, true, std::nullopt, Sections({"inventario", "clientes", "home"})); }, 200},
    };
    // Each case runs in order against the same state, and the name labels any failure.
    for (const auto& c : cases) EXPECT_EQ(status_of(c.call), c.status) << c.name;
    const auto status = service->status(user);
    EXPECT_EQ(status.at("employee_mode"), true);
    EXPECT_EQ(status.at("employee_mode_options"), (json::array{"inventario", "clientes", "home"}));
    // The duration is still 30 because both set_duration calls in the cases were refused.
    EXPECT_EQ(status.at("totp_duration_minutes"), 30);

    service->set_duration(user, 480, code(secret));
    // Each coded call below needs a fresh step, because an accepted step is never accepted again.
    now += std::chrono::seconds(kStepSeconds);
    service->toggle_employee_mode(user, true, code(secret), Sections({"home"}));
    now += std::chrono::seconds(kStepSeconds);
    service->toggle_employee_mode(user, false, code(secret), std::nullopt);
    EXPECT_EQ(service->status(user).at("employee_mode"), false);
    EXPECT_EQ(service->status(user).at("totp_duration_minutes"), 480);
}

TEST_P(TotpServiceTest, EmployeeModeNeedsTwoStepVerificationAndDisableNeedsACode) {
    // Employee mode cannot be turned on before two-step verification is on (409).
    EXPECT_EQ(status_of([&] { service->toggle_employee_mode(user, true, std::nullopt, std::nullopt); }), 409);
    const auto secret = enabled();
    service->toggle_employee_mode(user, true, std::nullopt, std::nullopt);
    // A five-digit code is refused as malformed (422) before it is compared with anything.
    EXPECT_EQ(status_of([&] { service->disable(user, "12345"); }), 422);
    // A well-formed code from another secret is a wrong code (400).
    EXPECT_EQ(status_of([&] { service->disable(user, code(base32_encode(new_secret()))); }), 400);
    service->disable(user, code(secret));
    const auto status = service->status(user);
    EXPECT_EQ(status.at("totp_enabled"), false);
    EXPECT_EQ(status.at("employee_mode"), false);
}

TEST_P(TotpServiceTest, SecretsAreStoredSealedAndAnotherKeyFailsClosed) {
    // Reads the raw stored columns, bypassing the service, to see what is actually on disk.
    const auto stored = [&] {
        return db->read_value([&](db::Tx& tx) {
            const auto r = tx.query("SELECT secret, pending_secret, failed_attempts FROM totp_settings WHERE user_id = $1",
                                    {user}).rows.at(0);
            return std::tuple{r.text(0), r.text(1), r.integer(2)};
        });
    };
    const auto secret = std::string(service->setup(user, "ana@example.com").at("secret").as_string());
    // Even the pending secret is stored sealed with the "v1:" prefix, and the base32 text never
    // appears in it.
    EXPECT_TRUE(std::get<1>(stored()).starts_with("v1:"));
    EXPECT_EQ(std::get<1>(stored()).find(secret), std::string::npos);
    service->verify_setup(user, code(secret));
    now += std::chrono::seconds(kStepSeconds);
    const auto [sealed, pending, failures] = stored();
    EXPECT_TRUE(sealed.starts_with("v1:"));
    EXPECT_EQ(sealed.find(secret), std::string::npos);
    EXPECT_EQ(pending, "");

    // A store moved without its key file: codes are refused, not counted, and nothing changes.
    const auto other_key = auth::SecretBox::random();
    TotpService stranger(*db, *other_key, [this] { return now; });
    // One more than kMaxFailedCodes attempts: if the refusals were counted, the last one would
    // lock with 429 instead of 503.
    for (int i = 0; i < kMaxFailedCodes + 1; ++i) {
        EXPECT_EQ(status_of([&] { stranger.verify(user, code(secret)); }), 503);
    }
    EXPECT_EQ(status_of([&] { stranger.disable(user, code(secret)); }), 503);
    EXPECT_EQ(stranger.status(user).at("totp_enabled"), true);
    // The row is unchanged: the sealed secret is the same, no pending secret appears, and no
    // failure was counted.
    EXPECT_EQ(stored(), std::tuple(sealed, std::string(), std::int64_t{0}));
    // The right key still verifies, so the foreign key's attempts left no lock behind.
    EXPECT_EQ(status_of([&] { service->verify(user, code(secret)); }), 200);
}

TEST_P(TotpServiceTest, StartUpSealsSecretsOfOlderVersionsAndTheyStillVerify) {
    const auto secret = base32_encode(new_secret());
    const auto pending = base32_encode(new_secret());
    // Stores both secrets in clear, the way secrets of an older version were kept.
    db->write([&](db::Tx& tx) {
        tx.execute("INSERT INTO totp_settings (user_id, secret, pending_secret, updated_at) VALUES ($1, $2, $3, $4)",
                   {user, secret, pending, common::format_utc(now)});
    });
    const auto& box = *ctx->auth.secret_box;
    const auto first = seal_stored_secrets(*db, box);
    // Two values sealed: the active secret and the pending one of the single row.
    EXPECT_EQ(first.sealed, 2);
    EXPECT_EQ(first.unreadable, 0);
    const auto row = db->read_value([&](db::Tx& tx) {
        return tx.query("SELECT secret, pending_secret FROM totp_settings WHERE user_id = $1", {user}).rows.at(0);
    });
    EXPECT_EQ(box.open(row.text(0)), secret);
    EXPECT_EQ(box.open(row.text(1)), pending);

    // A second run finds nothing in clear, so it seals nothing.
    const auto again = seal_stored_secrets(*db, box);
    EXPECT_EQ(again.sealed, 0);
    EXPECT_EQ(again.unreadable, 0);
    // A random key opens neither sealed value, so both are counted unreadable and nothing is
    // sealed again.
    EXPECT_EQ(seal_stored_secrets(*db, *auth::SecretBox::random()).unreadable, 2);
    // The sealed secret that start-up produced still verifies codes made from the original text.
    EXPECT_EQ(status_of([&] { service->verify(user, code(secret)); }), 200);
}

NEGOVA_ON_BOTH_DATABASES(TotpServiceTest);

}  // namespace
}  // namespace negova::modules::totp
