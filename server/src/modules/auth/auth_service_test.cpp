// Account rules against the real store, on SQLite and PostgreSQL.

#include "db/test_store.hpp"
#include "common/time.hpp"
#include "common/validation.hpp"
#include "http/errors.hpp"
#include "modules/auth/auth_testing.hpp"
#include "modules/auth/codes.hpp"
#include "modules/auth/secrets.hpp"
#include "modules/auth/sessions.hpp"

#include <gtest/gtest.h>

namespace negova::modules::auth {
namespace {

using testing::kPassword;

// Runs the Accounts service against a real store; NEGOVA_ON_BOTH_DATABASES instantiates every test
// for SQLite and PostgreSQL. Mail goes to a RecordingMailer, so tests can read back who was mailed
// and which code was sent.
class AccountsTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // When the base setup leaves db empty, ctx is not built, because Context needs a store to
        // refer to.
        if (!db) return;
        ctx.emplace(Context{*db, "test", testing::cheap_settings(), &mailer});
    }
    // This is a new Accounts over the same Context on each call. Anything a test relies on between
    // calls must therefore live in the store or the mailer.
    Accounts accounts() { return Accounts(*ctx); }

    /// The status and reason of what `work` throws; 0 when it throws nothing.
    template <class F>
    std::pair<int, std::string> refusal(F&& work) {
        try {
            work();
        } catch (const http::ApiError& e) {
            const auto* reason = e.data.is_object() ? e.data.as_object().if_contains("reason") : nullptr;
            return {http::error_info(e.errc).status, reason ? std::string(reason->as_string()) : ""};
        } catch (const common::ValidationError& e) {
            return {422, e.field};
        }
        return {0, ""};
    }

    // Moving created_at back to 2000 also lifts the one-minute resend wait. Passing a far-future
    // expiry therefore lets a resend through while the old code stays valid. The email must be
    // given in its stored, normalized form.
    void age_code(const std::string& email, std::string_view purpose, std::string_view expires_at) {
        db->write([&](db::Tx& tx) {
            tx.execute("UPDATE email_codes SET expires_at = $1, created_at = '2000-01-01T00:00:00.000Z'"
                       " WHERE purpose = $2 AND user_id = (SELECT _id FROM users WHERE email = $3)",
                       {std::string(expires_at), std::string(purpose), email});
        });
    }

    testing::RecordingMailer mailer;
    // This is optional so it can be emplaced after the base SetUp has provided db.
    std::optional<Context> ctx;
};

// The address is trimmed and lower-cased before storage, and lookup with upper case letters still
// finds it. The new user owns an organization and stays unverified until the mailed six-digit code
// is used.
TEST_P(AccountsTest, SignUpMakesAnUnverifiedOwnerAndMailsACode) {
    auto input = testing::signup("  Nueva@Example.com ");
    input.first_name = "ana  maría";
    const auto done = accounts().register_account(input);
    EXPECT_FALSE(done.signed_in);
    EXPECT_EQ(done.data.at("next"), "verify_email");
    ASSERT_EQ(mailer.sent().size(), 1u);
    EXPECT_EQ(mailer.sent()[0].to, "nueva@example.com");
    EXPECT_EQ(mailer.last_code("nueva@example.com").size(), 6u);

    const auto user = find_user_by_email(*db, "NUEVA@example.com");
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->email_verified);
    EXPECT_EQ(user->first_name, "Ana María");
    const auto role = db->read_value([&](db::Tx& tx) {
        return tx.query("SELECT role FROM memberships WHERE user_id = $1", {user->user_id}).rows.at(0).text(0);
    });
    EXPECT_EQ(role, "owner");
    // The code is stored only as a hash.
    const auto stored = db->read_value([&](db::Tx& tx) {
        return tx.query("SELECT code_hash FROM email_codes WHERE user_id = $1", {user->user_id}).rows.at(0).text(0);
    });
    // The raw code must not appear inside the stored hash text.
    EXPECT_EQ(stored.find(mailer.last_code("nueva@example.com")), std::string::npos);

    // A second sign-up with the same normalized address is refused with 409 "email_taken".
    EXPECT_EQ(refusal([&] { accounts().register_account(testing::signup("nueva@example.com")); }),
              (std::pair<int, std::string>{409, "email_taken"}));
}

// Each case breaks one field of an otherwise valid input and expects 422 naming that field. The
// checks afterwards show that validation runs before anything is written or mailed.
TEST_P(AccountsTest, SignUpRefusesWhatTheFormRefuses) {
    struct Case { const char* what; void (*change)(RegisterInput&); const char* field; };
    const Case cases[] = {
        {"digits in the name", [](RegisterInput& i) { i.first_name = "Ana3"; }, "first_name"},
        {"no e-mail shape", [](RegisterInput& i) { i.email = "ana.example.com"; }, "email"},
        {"landline", [](RegisterInput& i) { i.phone = "02121234567"; }, "phone"},
        {"weak password", [](RegisterInput& i) { i.password = "abcdefgh1"; }, "password"},
        {"bad referral", [](RegisterInput& i) { i.referral_code = "ABCD0123"; }, "referral_code"},
        {"unknown plan", [](RegisterInput& i) { i.selected_plan = "gold"; }, "selected_plan"},
        {"no plan", [](RegisterInput& i) { i.selected_plan = ""; }, "selected_plan"},
        {"bad cycle", [](RegisterInput& i) { i.billing_cycle = "weekly"; }, "billing_cycle"},
    };
    for (const auto& c : cases) {
        auto input = testing::signup("campos@example.com");
        c.change(input);
        EXPECT_EQ(refusal([&] { accounts().register_account(input); }), (std::pair<int, std::string>{422, c.field}))
            << c.what;
    }
    EXPECT_FALSE(find_user_by_email(*db, "campos@example.com"));
    EXPECT_TRUE(mailer.sent().empty());
}

TEST_P(AccountsTest, VerificationCodesAreSingleUseShortLivedAndLimited) {
    const std::string email = "codigo@example.com";
    accounts().register_account(testing::signup(email));
    const auto code = mailer.last_code(email);
    // The guaranteed-wrong code differs from the real one whatever was sent.
    const auto wrong = code == "000000" ? "111111" : "000000";

    EXPECT_EQ(refusal([&] { accounts().verify_email(email, wrong); }).second, "code_invalid");
    // The right code under another address is refused, so codes are bound to their user.
    EXPECT_EQ(refusal([&] { accounts().verify_email("otro@example.com", code); }).second, "code_invalid");
    EXPECT_EQ(refusal([&] { accounts().verify_email(email, code); }).first, 0);
    EXPECT_TRUE(find_user_by_email(*db, email)->email_verified);
    // Reused: the code is gone.
    EXPECT_EQ(refusal([&] { accounts().verify_email(email, code); }).second, "code_invalid");

    // Expired.
    const std::string late = "tarde@example.com";
    accounts().register_account(testing::signup(late));
    const auto late_code = mailer.last_code(late);
    age_code(late, kVerifyPurpose, "2000-01-01T00:00:00.000Z");
    EXPECT_EQ(refusal([&] { accounts().verify_email(late, late_code); }).second, "code_expired");

    // Five wrong attempts kill the code, even for the right one afterwards.
    accounts().resend_verification(late, {});
    const auto fresh = mailer.last_code(late);
    const auto bad = fresh == "000000" ? "111111" : "000000";
    // The five wrong tries each give 400. The sixth try is correct but still gets 429
    // "code_attempts", and the account stays unverified.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(refusal([&] { accounts().verify_email(late, bad); }).first, 400);
    EXPECT_EQ(refusal([&] { accounts().verify_email(late, fresh); }), (std::pair<int, std::string>{429, "code_attempts"}));
    EXPECT_FALSE(find_user_by_email(*db, late)->email_verified);
}

TEST_P(AccountsTest, ResendsWaitAMinuteAndSkipVerifiedAccounts) {
    const std::string email = "reenvio@example.com";
    accounts().register_account(testing::signup(email));
    accounts().resend_verification(email, {});
    // The resend right after sign-up is skipped because of the one-minute wait, so the count stays
    // 1.
    EXPECT_EQ(mailer.sent().size(), 1u) << "a second code within a minute";
    // Aging only created_at with a far expiry opens the wait without expiring the code.
    age_code(email, kVerifyPurpose, "2999-01-01T00:00:00.000Z");
    accounts().resend_verification(email, {});
    EXPECT_EQ(mailer.sent().size(), 2u);
    accounts().verify_email(email, mailer.last_code(email));
    age_code(email, kVerifyPurpose, "2999-01-01T00:00:00.000Z");
    accounts().resend_verification(email, {});
    accounts().resend_verification("nadie@example.com", {});
    // Neither the now-verified account nor the unknown address gets mail, so the count stays at 2.
    EXPECT_EQ(mailer.sent().size(), 2u);
}

TEST_P(AccountsTest, MailFromOneClientAddressIsLimited) {
    ctx->mail_limits.per_client = 3;
    const auto from = [](const std::string& email, const std::string& ip) {
        auto input = testing::signup(email);
        input.client_ip = ip;
        return input;
    };
    accounts().register_account(from("una@example.com", "10.0.0.1"));
    accounts().forgot_password("nadie@example.com", {"10.0.0.1"});  // counted though nothing is sent
    accounts().resend_verification("una@example.com", {"10.0.0.1"});
    const auto sent = mailer.sent().size();

    EXPECT_EQ(refusal([&] { accounts().register_account(from("otra@example.com", "10.0.0.1")); }),
              (std::pair<int, std::string>{429, "mail_limit"}));
    // On the fourth request forgot_password refuses with 429 instead of its usual silent answer.
    EXPECT_EQ(refusal([&] { accounts().forgot_password("una@example.com", {"10.0.0.1"}); }).first, 429);
    EXPECT_EQ(mailer.sent().size(), sent);
    EXPECT_FALSE(find_user_by_email(*db, "otra@example.com")) << "a refused sign-up creates nothing";
    // Another address is untouched.
    EXPECT_EQ(refusal([&] { accounts().register_account(from("otra@example.com", "10.0.0.2")); }).first, 0);
}

TEST_P(AccountsTest, SignInAnswersAndThrottles) {
    testing::verified_account(*ctx, mailer, "entra@example.com");
    testing::verified_account(*ctx, mailer, "jos\u00e9@example.com");
    accounts().register_account(testing::signup("sinverificar@example.com"));
    const Caller caller{"10.0.0.1"};

    struct Case { const char* email; const char* password; int status; std::string reason; };
    // A wrong password, an unknown address and an empty address all give the same bare 401 with no
    // reason. An unverified account gets 403. Composition is applied on input, but a fullwidth
    // letter is not mapped to its plain form.
    const Case cases[] = {
        {"entra@example.com", "Otra.Clave1", 401, ""},
        {"nadie@example.com", kPassword, 401, ""},
        {"", kPassword, 401, ""},
        {"sinverificar@example.com", kPassword, 403, ""},
        {"ENTRA@example.com ", kPassword, 0, ""},
        {"JOSE\u0301@example.com", kPassword, 0, ""},    // typed decomposed, stored composed
        {"\uff45ntra@example.com", kPassword, 401, ""},  // a fullwidth letter is not the same address
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal([&] { accounts().sign_in(c.email, c.password, caller); }),
                  (std::pair<int, std::string>{c.status, c.reason}))
            << c.email << " / " << c.password;
    }
    try {
        accounts().sign_in("sinverificar@example.com", kPassword, caller);
    } catch (const http::ApiError& e) {
        // The 403 carries a message about verification and no data.
        EXPECT_NE(std::string(e.what()).find("verific"), std::string::npos);
        EXPECT_TRUE(e.data.is_null());
    }

    // Three failures in a row: the next attempt must wait, even with the right password.
    for (int i = 0; i < 3; ++i) {
        // Each attempt comes from a new address, yet the fourth one is slowed. The throttle is
        // therefore keyed on the account, shown below as "cuenta:" plus the email, and not only on
        // the client.
        EXPECT_EQ(refusal([&] { accounts().sign_in("entra@example.com", "Mala.Clave1", {"10.0.0.2"}); }).first, 401);
    }
    EXPECT_EQ(refusal([&] { accounts().sign_in("entra@example.com", kPassword, {"10.0.0.3"}); }),
              (std::pair<int, std::string>{429, "slow_down"}));
    // Many failures lock the account for a while: the ninth was a minute ago, the tenth locks.
    const auto minute_ago = common::format_utc(std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()) -
                                               std::chrono::minutes(1));
    db->write([&](db::Tx& tx) {
        tx.execute("UPDATE login_throttle SET failures = 9, last_failure_at = $1 WHERE throttle_key = 'cuenta:entra@example.com'",
                   {minute_ago});
    });
    EXPECT_EQ(refusal([&] { accounts().sign_in("entra@example.com", "Mala.Clave1", {"10.0.0.4"}); }).first, 401);
    EXPECT_EQ(refusal([&] { accounts().sign_in("entra@example.com", kPassword, {"10.0.0.5"}); }),
              (std::pair<int, std::string>{429, "locked"}));
}

TEST_P(AccountsTest, ResetNeedsTheGrantOfTheCodeCheck) {
    const auto user_id = testing::verified_account(*ctx, mailer, "olvido@example.com");
    const auto other = testing::verified_account(*ctx, mailer, "otra@example.com");
    const std::string nueva = "Nueva.Clave2";
    // This session exists before the reset so the test can check below that the reset ends it.
    const auto session = create_session(*db, {user_id, ClientKind::desktop, "", "", ""});

    accounts().forgot_password("olvido@example.com", {});
    accounts().forgot_password("nadie@example.com", {});  // answered the same, sends nothing
    const auto code = mailer.last_code("olvido@example.com");

    // Without a grant, with a made-up one, with another person's: refused, the old password still works.
    EXPECT_EQ(refusal([&] { accounts().reset_password("olvido@example.com", nueva, nueva, ""); }).second, "reset_grant");
    EXPECT_EQ(refusal([&] { accounts().reset_password("olvido@example.com", nueva, nueva, random_token()); }).second,
              "reset_grant");
    accounts().forgot_password("otra@example.com", {});
    const auto foreign = accounts().verify_reset_code("otra@example.com", mailer.last_code("otra@example.com"));
    EXPECT_EQ(refusal([&] { accounts().reset_password("olvido@example.com", nueva, nueva, foreign); }).second,
              "reset_grant");
    EXPECT_EQ(refusal([&] { accounts().sign_in("olvido@example.com", kPassword, {"10.1.0.1"}); }).first, 0);
    (void)other;

    const auto grant = accounts().verify_reset_code("olvido@example.com", code);
    // A confirmation mismatch gives 422 without using up the grant, since the next call with the
    // same grant succeeds.
    EXPECT_EQ(refusal([&] { accounts().reset_password("olvido@example.com", nueva, "Distinta.2", grant); }).first, 422);
    accounts().reset_password("olvido@example.com", nueva, nueva, grant);
    // After a successful reset the grant is spent, and a second use is refused.
    EXPECT_EQ(refusal([&] { accounts().reset_password("olvido@example.com", "Tercera.Clave3", "Tercera.Clave3", grant); })
                  .second,
              "reset_grant");
    EXPECT_EQ(refusal([&] { accounts().sign_in("olvido@example.com", kPassword, {"10.1.0.2"}); }).first, 401);
    EXPECT_EQ(refusal([&] { accounts().sign_in("olvido@example.com", nueva, {"10.1.0.3"}); }).first, 0);
    EXPECT_FALSE(find_session(*db, session.token)) << "a reset ends the sessions";
}

TEST_P(AccountsTest, InvitationsJoinOnceForTheInvitedAddressOnly) {
    const auto owner = testing::verified_account(*ctx, mailer, "duena@example.com");
    const auto org = find_session(*db, create_session(*db, {owner, ClientKind::browser, "", "", ""}).token)->org_id;
    const auto token = random_token();
    db->write([&](db::Tx& tx) {
        // Only token_hash(token) is stored, as with sessions. The expiry far in the future keeps
        // the invitation valid.
        tx.execute("INSERT INTO invitations (_id, org_id, email, role, token_hash, expires_at, created_at, updated_at)"
                   " VALUES ('i1', $1, 'mesero@example.com', 'mesero', $2, '2999-01-01T00:00:00.000Z', 't', 't')",
                   {org, token_hash(token)});
    });
    auto input = testing::signup("intruso@example.com");
    // An invitation sign-up needs no plan, though an empty plan is refused otherwise.
    input.selected_plan.clear();
    input.invitation_token = token;
    EXPECT_EQ(refusal([&] { accounts().register_account(input); }).second, "invitation_email");
    input.email = "mesero@example.com";
    // The invited address is signed in at once, without a verification code, with the invited role
    // and "next" set to "welcome". Sessions then open in the inviting organization, and the
    // invitation cannot be used a second time.
    const auto done = accounts().register_account(input);
    EXPECT_TRUE(done.signed_in);
    EXPECT_EQ(done.data.at("role"), "mesero");
    EXPECT_EQ(done.data.at("next"), "welcome");
    const auto actor = find_session(*db, create_session(*db, {done.user_id, ClientKind::browser, "", "", ""}).token);
    EXPECT_EQ(actor->org_id, org);
    EXPECT_EQ(actor->role, "mesero");
    input.email = "segundo@example.com";
    EXPECT_EQ(refusal([&] { accounts().register_account(input); }).second, "invitation_invalid");
}

TEST_P(AccountsTest, DeletingAnAccountTakesItsSoleOrganizationAndSessions) {
    const auto user_id = testing::verified_account(*ctx, mailer, "adios@example.com");
    const auto session = create_session(*db, {user_id, ClientKind::browser, "", "", ""});
    const auto actor = *find_session(*db, session.token);
    // A wrong password gives 403 "wrong_password" and leaves the session alive.
    EXPECT_EQ(refusal([&] { accounts().delete_account(actor, "Mala.Clave1"); }), (std::pair<int, std::string>{403, "wrong_password"}));
    EXPECT_TRUE(find_session(*db, session.token));

    // Another member in an owned organization: the owner hands it over first.
    const auto other = testing::verified_account(*ctx, mailer, "socio@example.com");
    db->write([&](db::Tx& tx) {
        tx.execute("INSERT INTO memberships (_id, org_id, user_id, role, created_at, updated_at) VALUES ('m9', $1, $2, 'admin', 't', 't')",
                   {actor.org_id, other});
    });
    // Deletion is refused while the owned organization has another member.
    EXPECT_EQ(refusal([&] { accounts().delete_account(actor, kPassword); }).second, "owned_organization_has_members");
    db->write([](db::Tx& tx) { tx.execute("DELETE FROM memberships WHERE _id = 'm9'"); });

    accounts().delete_account(actor, kPassword);
    EXPECT_FALSE(find_session(*db, session.token));
    EXPECT_FALSE(find_user_by_email(*db, "adios@example.com"));
    // The sum is 0 only if both the organization and every membership of the user are gone. The
    // other member's account survives.
    const auto left = db->read_value([&](db::Tx& tx) {
        return tx.query("SELECT COUNT(*) FROM organizations WHERE _id = $1", {actor.org_id}).rows[0].integer(0) +
               tx.query("SELECT COUNT(*) FROM memberships WHERE user_id = $1", {user_id}).rows[0].integer(0);
    });
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(find_user_by_email(*db, "socio@example.com"));
}

TEST_P(AccountsTest, SessionsStartInTheDefaultOrganizationAndEndAtOnce) {
    const auto user_id = testing::verified_account(*ctx, mailer, "sesion@example.com");
    const auto a = create_session(*db, {user_id, ClientKind::browser, "Firefox/1", "1.1.1.1", ""});
    const auto b = create_session(*db, {user_id, ClientKind::desktop, "", "", ""});
    EXPECT_NE(a.token, b.token);
    const auto actor = find_session(*db, a.token);
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->role, "owner");
    EXPECT_EQ(actor->permissions, std::vector<std::string>{"*"});
    EXPECT_FALSE(actor->org_id.empty());
    // Replacing the final character of the 43-character token must not find the session.
    EXPECT_FALSE(find_session(*db, a.token.substr(0, 42) + "x"));
    EXPECT_EQ(db->read_value([&](db::Tx& tx) {
                  // Querying token_hash with the raw token finds nothing, because only hashes are
                  // stored.
                  return tx.query("SELECT COUNT(*) FROM sessions WHERE token_hash = $1", {a.token}).rows[0].integer(0);
              }),
              0) << "tokens are stored only as hashes";

    // Only b is revoked, so the count is 1. Revoking with a different user id then fails, because
    // revocation is scoped to the owner.
    EXPECT_EQ(revoke_other_sessions(*db, user_id, actor->session_id), 1);
    EXPECT_FALSE(find_session(*db, b.token));
    EXPECT_FALSE(revoke_session(*db, "otro", actor->session_id));
    EXPECT_TRUE(revoke_session(*db, user_id, actor->session_id));
    EXPECT_FALSE(find_session(*db, a.token));
}

TEST_P(AccountsTest, ActivityIsWrittenInTheBackgroundAtMostOnceAMinute) {
    const auto user_id = testing::verified_account(*ctx, mailer, "activo@example.com");
    const auto session = create_session(*db, {user_id, ClientKind::desktop, "", "", ""});
    const auto stored = [&] {
        return db->read_value([&](db::Tx& tx) {
            return tx.query("SELECT last_activity_at FROM sessions WHERE token_hash = $1", {token_hash(session.token)})
                .rows.at(0)
                .text(0);
        });
    };
    const auto fresh = stored();
    {
        ActivityRecorder activity(*db);
        // The recorder lives only in this block. A session used within the last minute queues no
        // write.
        EXPECT_TRUE(find_session(*db, session.token, http::Credential::bearer, &activity));
    }
    EXPECT_EQ(stored(), fresh) << "used within the minute: nothing to write";

    // The timestamp is set back 5 minutes so the next lookup is due for a write. The strings
    // compare correctly with EXPECT_GT because format_utc produces fixed-width UTC text.
    const auto old = common::format_utc(common::parse_iso8601(fresh) - std::chrono::minutes(5));
    db->write([&](db::Tx& tx) { tx.execute("UPDATE sessions SET last_activity_at = $1", {old}); });
    ActivityRecorder activity(*db);
    EXPECT_TRUE(find_session(*db, session.token, http::Credential::bearer, &activity));
    activity.stop();  // writes what is queued
    EXPECT_GT(stored(), old);
}

TEST_P(AccountsTest, TheDemoIsMadeOnlyOnAnEmptyStore) {
    // seed_demo returns the demo email and password, and the password is at least 16 characters. A
    // second call returns empty because the store is no longer empty.
    const auto demo = accounts().seed_demo();
    ASSERT_TRUE(demo);
    EXPECT_GE(demo->second.size(), 16u);
    EXPECT_EQ(refusal([&] { accounts().sign_in(demo->first, demo->second, {"10.2.0.1"}); }).first, 0);
    EXPECT_FALSE(accounts().seed_demo());
}

NEGOVA_ON_BOTH_DATABASES(AccountsTest);

}  // namespace
}  // namespace negova::modules::auth
