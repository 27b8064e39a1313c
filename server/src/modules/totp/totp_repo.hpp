#pragma once

#include "db/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::totp::repo {

/// One person's row of totp_settings; a person without one has the defaults below.
struct TotpRow {
    std::string secret;          // sealed base32 (auth::SecretBox); empty while two-step verification is off
    std::string pending_secret;  // sealed base32; set by setup, moved to `secret` by a verified code
    std::optional<std::int64_t> last_step;
    std::int64_t failed_attempts = 0;
    std::string locked_until;
    bool employee_mode = false;
    std::string employee_mode_options = R"(["inventario"])";
    std::int64_t duration_minutes = 30;
    std::string unlocked_until;
};

/// The person's row (defaults when there is none). Write transactions are serializable, so a
/// load followed by save() cannot lose a concurrent change (the store retries instead).
TotpRow load(db::Tx& tx, std::string_view user_id);

/// Writes every member of the row, creating it when needed.
void save(db::Tx& tx, std::string_view user_id, const TotpRow& row, const std::string& now);

/// The stored secrets of one person, as they are in the table.
struct StoredSecretRow {
    std::string user_id;
    std::string secret;
    std::string pending_secret;
};

/// Every row that holds a secret or a pending one.
std::vector<StoredSecretRow> stored_secrets(db::Tx& tx);
/// Replaces the person's two secrets, leaving the rest of the row.
void save_secrets(db::Tx& tx, const StoredSecretRow& row);

}  // namespace negova::modules::totp::repo
