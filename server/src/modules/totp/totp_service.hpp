#pragma once
// Two-step verification (TOTP) and employee mode for one person. Every code is checked against
// the secret the service stored, a step is accepted once, and wrong codes lock the checks for
// a while. Changes that weaken employee mode need a valid code.

#include "common/time.hpp"
#include "db/database.hpp"
#include "modules/auth/secret_box.hpp"

#include <boost/json/object.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::totp {

inline constexpr std::string_view kIssuer = "Negova App";
inline constexpr int kMaxFailedCodes = 5;
inline constexpr std::chrono::minutes kLockAfterFailures{5};

using Clock = std::function<common::Instant()>;
common::Instant system_now();

/// What start-up found among the stored secrets.
struct StoredSecrets {
    std::int64_t sealed = 0;      // clear secrets of an older version, sealed now
    std::int64_t unreadable = 0;  // sealed secrets the key does not open (a lost or wrong key)
};

/// Seals every secret still stored in clear and counts those the key cannot open. Runs once at
/// start-up, before serving, so no clear secret outlives the upgrade.
StoredSecrets seal_stored_secrets(db::Database& db, const auth::SecretBox& box);

class TotpService {
public:
    /// Secrets are stored sealed by `box`. A secret it cannot open refuses the code check with
    /// 503 (reason "secret_unreadable"): never accepted, never counted as a wrong code.
    TotpService(db::Database& db, const auth::SecretBox& box, Clock clock = system_now)
        : db_(db), box_(box), clock_(std::move(clock)) {}

    /// Stores a new pending secret (replacing an earlier pending one) and answers `secret`,
    /// `otpauth_url` and `qr_code` (PNG data address). 409 while two-step verification is on.
    boost::json::object setup(const std::string& user_id, std::string_view account);
    /// Turns two-step verification on when `code` matches the stored pending secret.
    void verify_setup(const std::string& user_id, std::string_view code);
    /// Unlocks employee mode for the person's duration; answers `unlocked_until`.
    boost::json::object verify(const std::string& user_id, std::string_view code);
    /// The security status record.
    boost::json::object status(const std::string& user_id);
    /// Turns two-step verification and employee mode off; needs a valid code.
    void disable(const std::string& user_id, std::string_view code);
    /// Switches employee mode and sets its sections. Turning it off, or dropping a protected
    /// section while it stays on, needs a valid code; turning it on needs two-step verification.
    boost::json::object toggle_employee_mode(const std::string& user_id, bool enabled,
                                             const std::optional<std::string>& code,
                                             const std::optional<std::vector<std::string>>& options);
    /// Sets the unlock duration (15, 30, 60, 120, 240 or 480); needs a valid code while employee mode is on.
    boost::json::object set_duration(const std::string& user_id, std::int64_t minutes,
                                     const std::optional<std::string>& code);

private:
    db::Database& db_;
    const auth::SecretBox& box_;
    Clock clock_;
};

}  // namespace negova::modules::totp
