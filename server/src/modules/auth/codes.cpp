/*
 * Issues and checks the single-use e-mail codes, keeping only a hash of each in the one row per
 * user and purpose that repo:: reads and replaces. issue_code rate-limits by the last row's
 * creation time. spend_code runs a fixed order of checks and changes the row inside the caller's
 * transaction. refuse_code then turns any outcome but accepted into an ApiError, so counted
 * attempts and deleted codes persist once the caller commits.
 */
#include "modules/auth/codes.hpp"

#include "common/time.hpp"
#include "http/errors.hpp"
#include "modules/auth/accounts_repo.hpp"
#include "modules/auth/secrets.hpp"

namespace negova::modules::auth {
namespace {

common::Instant now() { return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()); }

// The user and purpose are part of the hashed text, so the same six digits hash differently for
// another person or for "reset" versus "verify".
std::string code_hash(std::string_view user_id, std::string_view purpose, std::string_view code) {
    return token_hash(std::string(user_id) + ":" + std::string(purpose) + ":" + std::string(code));
}

}  // namespace

std::optional<std::string> issue_code(db::Tx& tx, std::string_view user_id, std::string_view purpose) {
    const auto at = now();
    if (const auto last = repo::code_of(tx, user_id, purpose)) {
        // A code created 45 s ago has created_at later than now minus 60 s, so nothing is issued;
        // at exactly 60 s it is not later, and a new code replaces the old one.
        if (common::parse_iso8601(last->created_at) > at - kResendInterval) return std::nullopt;
    }
    auto code = six_digit_code();
    repo::put_code(tx, user_id, purpose, code_hash(user_id, purpose, code), common::format_utc(at + kCodeLifetime),
                   common::format_utc(at));
    return code;
}

CodeOutcome spend_code(db::Tx& tx, std::string_view user_id, std::string_view purpose, std::string_view code) {
    const auto row = repo::code_of(tx, user_id, purpose);
    // No row, whether never issued or already spent, answers the same as a bad code.
    if (!row) return CodeOutcome::wrong;
    // Checked before expiry and comparison, so after five wrong tries even the right code is
    // refused; the row is kept and stays exhausted until issue_code replaces it.
    if (row->attempts >= kCodeAttempts) return CodeOutcome::exhausted;
    // The expired row is deleted, so later tries find no row and answer wrong.
    if (common::parse_iso8601(row->expires_at) <= now()) {
        repo::delete_code(tx, user_id, purpose);
        return CodeOutcome::expired;
    }
    if (!same_secret(row->code_hash, code_hash(user_id, purpose, code))) {
        repo::count_attempt(tx, user_id, purpose);
        return CodeOutcome::wrong;
    }
    // Deleting on success is what makes a code single use.
    repo::delete_code(tx, user_id, purpose);
    return CodeOutcome::accepted;
}

void refuse_code(CodeOutcome outcome) {
    using http::ApiError;
    using http::Errc;
    switch (outcome) {
        case CodeOutcome::expired:
            throw ApiError(Errc::bad_request, "El código ha expirado. Solicita uno nuevo.",
                           boost::json::object{{"reason", "code_expired"}});
        case CodeOutcome::exhausted:
            throw ApiError(Errc::too_many_requests, "Demasiados intentos con este código. Solicita uno nuevo.",
                           boost::json::object{{"reason", "code_attempts"}});
        case CodeOutcome::wrong:
        case CodeOutcome::accepted:
            break;
    }
    // Both wrong and accepted reach this throw, since the function never returns.
    throw ApiError(Errc::bad_request, "Código de verificación inválido.", boost::json::object{{"reason", "code_invalid"}});
}

}  // namespace negova::modules::auth
