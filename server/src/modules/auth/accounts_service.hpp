#pragma once
// Account rules: sign-up, e-mail verification, sign-in with throttling, password reset with a
// grant, the session record, profile, password change, account deletion and partner sign-in.
// Handlers call these; they open the transactions and send mail only after a commit.

#include "http/actor.hpp"
#include "modules/auth/accounts_repo.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>

namespace negova::modules::auth {

/// A person found by e-mail (for passkey sign-in options and the like).
struct UserRef {
    std::string user_id;
    std::string email;
    std::string first_name;
    bool email_verified = false;
};

/// Looks the address up as sign-up stores it (trimmed, lower case); nothing when unknown.
std::optional<UserRef> find_user_by_email(db::Database& db, std::string_view email);

struct RegisterInput {
    std::string first_name, email, phone, password, selected_plan, billing_cycle, invitation_token, referral_code;
    std::string client_ip;  // the verification mail counts against its limit ("" for none)
};

struct Registered {
    std::string user_id;
    boost::json::object data;
    bool signed_in = false;  // an invitation proves the e-mail: the person is signed in at once
};

/// Client address and the like, for throttling, mail limits and the log.
struct Caller {
    std::string ip;
};

class Accounts {
public:
    explicit Accounts(Context& ctx) : ctx_(ctx) {}

    /// Refuses (422) what the sign-up form refuses, 409 for a taken e-mail, 400/410 for an unknown,
    /// used, expired or foreign invitation. Sends the verification code when no invitation proves
    /// the e-mail, within the mail limits (429, nothing created).
    Registered register_account(const RegisterInput& input);
    /// Marks the e-mail verified when the code matches (see check_code for refusals).
    boost::json::object verify_email(std::string_view email, std::string_view code);
    /// Sends a new code to an unverified account; silent (no mail) within a minute of the last one.
    /// Every request counts against the mail limits (429), whether or not a mail goes out.
    void resend_verification(std::string_view email, const Caller& caller);

    /// Checks e-mail and password. 429 while throttled, 401 "Credenciales incorrectas",
    /// 403 (no reason) for an unverified e-mail. Answers the user's id and the answer's data.
    std::pair<std::string, boost::json::object> sign_in(std::string_view email, std::string_view password,
                                                        const Caller& caller);
    /// The partner account when `token` equals the configured one; 403 otherwise or when unset.
    std::pair<std::string, boost::json::object> partner_sign_in(std::string_view token);

    /// Sends a reset code when the account exists; never says whether it does. Every request
    /// counts against the mail limits (429).
    void forgot_password(std::string_view email, const Caller& caller);
    /// Spends the reset code and answers a fresh single-use grant token (10 minutes).
    std::string verify_reset_code(std::string_view email, std::string_view code);
    /// Sets the password when `grant` is a valid grant of this e-mail's account; ends its sessions.
    void reset_password(std::string_view email, std::string_view password, std::string_view confirm,
                        std::string_view grant);

    /// The session record of GET /auth/me, from one read transaction of two queries: the session
    /// joined to its person, membership and organization, then the person's organizations.
    /// 401 when the session ended since it was resolved.
    boost::json::object session_record(const http::Actor& actor);
    boost::json::array list_sessions(const http::Actor& actor);

    boost::json::object profile(const http::Actor& actor);
    boost::json::object update_profile(const http::Actor& actor, const boost::json::value& body);
    /// 403 for a wrong current password; ends the person's other sessions.
    void change_password(const http::Actor& actor, std::string_view actual, std::string_view nueva,
                         std::string_view confirmar);
    /// Makes `org_id` the current organization of the calling session. 404 (the same answer as
    /// for an organization that does not exist) when the person is not a member of it.
    void switch_organization(const http::Actor& actor, std::string_view org_id);
    /// Pins `org_id` as the organization sign-in starts in; empty, or the one already pinned,
    /// removes the pin. 404 as switch_organization. Answers the pinned id, empty for none.
    std::string pin_organization(const http::Actor& actor, std::string_view org_id);

    boost::json::object ui_prefs(const http::Actor& actor);
    boost::json::object update_ui_prefs(const http::Actor& actor, const boost::json::value& body);
    boost::json::object complete_onboarding(const http::Actor& actor);
    boost::json::object pwa_ack_state(const http::Actor& actor, std::string_view device_id);
    boost::json::object ack_pwa_version(const http::Actor& actor, std::string_view device_id,
                                        std::string_view sw_version);

    /// 403 for a wrong password; 409 while an organization the person owns has other members.
    /// Deletes the person's organizations that nobody else belongs to.
    void delete_account(const http::Actor& actor, std::string_view password);

    /// First run: on a store without users, a demo business and its owner. Answers the owner's
    /// e-mail and a random password, or nothing when the store already holds users.
    std::optional<std::pair<std::string, std::string>> seed_demo();

private:
    /// Counts a request that may send mail, in its own transaction (429 over the limits).
    void count_mail_request(const Caller& caller);
    void send_code(const repo::UserRow& user, std::string_view purpose);
    void check_throttle(std::string_view key, std::int64_t slow_after);
    void record_failure(std::string_view key, std::int64_t lock_at);
    void check_password_of(const repo::UserRow& user, std::string_view password);

    Context& ctx_;
};

}  // namespace negova::modules::auth
