/*
 * Reads and writes each person's totp_settings row. load and save move a whole TotpRow, with save
 * as an upsert keyed on user_id, while stored_secrets and save_secrets touch only the two secret
 * columns, for re-sealing stored secrets in bulk. Empty strings in the nullable text columns are
 * written as NULL.
 */
#include "modules/totp/totp_repo.hpp"

namespace negova::modules::totp::repo {
namespace {

// Empty text is stored as NULL, so an unset secret, lock time or unlock time is NULL in the table.
db::Value text_or_null(const std::string& text) { return text.empty() ? db::Value(nullptr) : db::Value(text); }

}  // namespace

TotpRow load(db::Tx& tx, std::string_view user_id) {
    const std::string_view sql =
        "SELECT secret, pending_secret, last_step, failed_attempts, locked_until, employee_mode,"
        " employee_mode_options, duration_minutes, unlocked_until FROM totp_settings WHERE user_id = $1";
    const auto result = tx.query(sql, {std::string(user_id)});
    TotpRow row;
    // No row yet: the caller gets the TotpRow defaults, and its first save creates the row.
    if (result.empty()) return row;
    const auto& r = result.rows.front();
    row.secret = r.text("secret");
    row.pending_secret = r.text("pending_secret");
    // Index 2 is last_step in the SELECT list; a NULL there leaves the optional empty, meaning no
    // code has been accepted yet.
    if (!r.is_null(2)) row.last_step = r.integer("last_step");
    row.failed_attempts = r.integer("failed_attempts");
    row.locked_until = r.text("locked_until");
    row.employee_mode = r.integer("employee_mode") != 0;
    row.employee_mode_options = r.text("employee_mode_options");
    row.duration_minutes = r.integer("duration_minutes");
    row.unlocked_until = r.text("unlocked_until");
    return row;
}

void save(db::Tx& tx, std::string_view user_id, const TotpRow& row, const std::string& now) {
    // Every column is overwritten from row, and updated_at is set to now on insert and update
    // alike. employee_mode is written as 0 or 1; employee_mode_options and duration_minutes are
    // written as given, never NULL.
    tx.execute(
        "INSERT INTO totp_settings (user_id, secret, pending_secret, last_step, failed_attempts, locked_until,"
        " employee_mode, employee_mode_options, duration_minutes, unlocked_until, updated_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"
        " ON CONFLICT (user_id) DO UPDATE SET secret = excluded.secret, pending_secret = excluded.pending_secret,"
        " last_step = excluded.last_step, failed_attempts = excluded.failed_attempts,"
        " locked_until = excluded.locked_until, employee_mode = excluded.employee_mode,"
        " employee_mode_options = excluded.employee_mode_options, duration_minutes = excluded.duration_minutes,"
        " unlocked_until = excluded.unlocked_until, updated_at = excluded.updated_at",
        {std::string(user_id), text_or_null(row.secret), text_or_null(row.pending_secret),
         row.last_step ? db::Value(*row.last_step) : db::Value(nullptr), row.failed_attempts,
         text_or_null(row.locked_until), std::int64_t{row.employee_mode ? 1 : 0}, row.employee_mode_options,
         row.duration_minutes, text_or_null(row.unlocked_until), now});
}

std::vector<StoredSecretRow> stored_secrets(db::Tx& tx) {
    std::vector<StoredSecretRow> out;
    const auto result = tx.query(
        "SELECT user_id, secret, pending_secret FROM totp_settings WHERE secret IS NOT NULL OR pending_secret IS NOT NULL");
    // Columns are read by position, in the SELECT order user_id, secret, pending_secret.
    for (const auto& r : result.rows) out.push_back({r.text(0), r.text(1), r.text(2)});
    return out;
}

void save_secrets(db::Tx& tx, const StoredSecretRow& row) {
    // Only the two secret columns change; updated_at keeps its value.
    tx.execute("UPDATE totp_settings SET secret = $2, pending_secret = $3 WHERE user_id = $1",
               {row.user_id, text_or_null(row.secret), text_or_null(row.pending_secret)});
}

}  // namespace negova::modules::totp::repo
