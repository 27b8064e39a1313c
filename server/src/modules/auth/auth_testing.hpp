#pragma once
// Test helpers of the auth module: a mailer that keeps what it sends, a cheap password cost,
// and accounts made through the real sign-up path.

#include "http/actor.hpp"
#include "modules/auth/accounts_service.hpp"
#include "modules/auth/roles.hpp"
#include "modules/context.hpp"
#include "modules/mail/mailer.hpp"

#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace negova::modules::auth::testing {

class RecordingMailer : public mail::Mailer {
public:
    void send(const mail::Message& message) override {
        std::lock_guard lock(mutex_);
        sent_.push_back(message);
    }
    std::vector<mail::Message> sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    /// The six-digit code of the last message to `to`, or "" when none was sent.
    std::string last_code(const std::string& to) const {
        std::lock_guard lock(mutex_);
        for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
            std::smatch m;
            if (it->to == to && std::regex_search(it->text, m, std::regex("([0-9]{6})"))) return m[1].str();
        }
        return "";
    }

private:
    mutable std::mutex mutex_;
    std::vector<mail::Message> sent_;
};

/// libsodium's minimum argon2id cost: the tests check behaviour, not hardness; a throwaway key.
inline AuthSettings cheap_settings() {
    AuthSettings s;
    s.password_cost = {1, 8192};
    s.secret_box = SecretBox::random();
    return s;
}

inline constexpr const char* kPassword = "Clave.Segura1";

inline RegisterInput signup(const std::string& email) {
    return {"Ana", email, "04141234567", kPassword, "starter", "", "", ""};
}

/// Signs up and verifies `email` through the service; answers the user id.
inline std::string verified_account(Context& ctx, RecordingMailer& mailer, const std::string& email) {
    Accounts accounts(ctx);
    const auto done = accounts.register_account(signup(email));
    accounts.verify_email(email, mailer.last_code(email));
    return done.user_id;
}

/// A new business (`plan` "starter" is a shop) and its owner, as a session in it would act.
inline http::Actor owner_of_new_business(Context& ctx, RecordingMailer& mailer, const std::string& email,
                                         const std::string& plan = "starter") {
    auto input = signup(email);
    input.selected_plan = plan;
    Accounts accounts(ctx);
    const auto user = accounts.register_account(input).user_id;
    accounts.verify_email(email, mailer.last_code(email));
    const auto org = ctx.db.read_value([&](db::Tx& tx) {
        return tx.query("SELECT default_organization_id FROM users WHERE _id = $1", {user}).rows.at(0).text(0);
    });
    return http::Actor{user, org, "owner", permissions_for("owner", {}), "s-" + user, http::Credential::cookie};
}

}  // namespace negova::modules::auth::testing
