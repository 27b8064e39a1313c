#pragma once
// Six-digit e-mail codes: 15 minutes, single use, at most 5 attempts, stored hashed.

#include "db/database.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace negova::modules::auth {

inline constexpr std::string_view kVerifyPurpose = "verify";
inline constexpr std::string_view kResetPurpose = "reset";
inline constexpr std::chrono::minutes kCodeLifetime{15};
inline constexpr std::int64_t kCodeAttempts = 5;
/// A new code for the same purpose is sent at most once in this time.
inline constexpr std::chrono::seconds kResendInterval{60};

enum class CodeOutcome { accepted, wrong, expired, exhausted };

/// Stores a fresh code for the person and purpose, replacing the last; answers the code to send,
/// or nothing when the last one is younger than kResendInterval.
std::optional<std::string> issue_code(db::Tx& tx, std::string_view user_id, std::string_view purpose);
/// Checks a typed code inside the caller's transaction: counts a wrong attempt, deletes an
/// accepted or expired code. The caller commits, then refuses with refuse_code().
CodeOutcome spend_code(db::Tx& tx, std::string_view user_id, std::string_view purpose, std::string_view code);
/// Throws the ApiError for a code that was not accepted.
[[noreturn]] void refuse_code(CodeOutcome outcome);

}  // namespace negova::modules::auth
