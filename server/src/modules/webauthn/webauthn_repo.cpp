/*
 * SQL access to two tables, stored passkey credentials and pending challenges, with every function
 * running inside a transaction the caller supplies. Credential reads share kColumns and read_row,
 * whose column order must match CredentialRow's member order. record_use is a compare-and-set on
 * sign_count, and take_challenge deletes and returns a row in one statement, so only one caller
 * can obtain a given challenge.
 */
#include "modules/webauthn/webauthn_repo.hpp"

#include "common/ids.hpp"

namespace negova::modules::webauthn::repo {
namespace {

constexpr std::string_view kColumns =
    "credential_id, user_id, public_key, sign_count, rp_id, created_at, last_used_at";

// Positional aggregate initialisation, so the order here must follow CredentialRow's members.
CredentialRow read_row(const db::Row& r) {
    return {r.text("credential_id"), r.text("user_id"),    r.text("public_key"),  r.integer("sign_count"),
            r.text("rp_id"),         r.text("created_at"), r.text("last_used_at")};
}

}  // namespace

std::vector<CredentialRow> credentials_of(db::Tx& tx, std::string_view user_id) {
    std::vector<CredentialRow> out;
    const auto result = tx.query("SELECT " + std::string(kColumns) +
                                     " FROM webauthn_credentials WHERE user_id = $1 ORDER BY created_at, _id",
                                 {std::string(user_id)});
    for (const auto& r : result.rows) out.push_back(read_row(r));
    return out;
}

std::optional<CredentialRow> credential(db::Tx& tx, std::string_view credential_id) {
    const auto result = tx.query("SELECT " + std::string(kColumns) + " FROM webauthn_credentials WHERE credential_id = $1",
                                 {std::string(credential_id)});
    if (result.empty()) return std::nullopt;
    return read_row(result.rows.front());
}

void insert_credential(db::Tx& tx, const CredentialRow& row, std::int64_t algorithm) {
    tx.execute(
        "INSERT INTO webauthn_credentials (_id, user_id, credential_id, public_key, algorithm, sign_count, rp_id,"
        " created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
        {common::new_id(), row.user_id, row.credential_id, row.public_key, algorithm, row.sign_count, row.rp_id,
         row.created_at});
}

bool delete_credential(db::Tx& tx, std::string_view user_id, std::string_view credential_id) {
    // Only rows owned by user_id match. Another user's credential id counts as not deleted.
    return tx.execute("DELETE FROM webauthn_credentials WHERE user_id = $1 AND credential_id = $2",
                      {std::string(user_id), std::string(credential_id)}) > 0;
}

bool record_use(db::Tx& tx, std::string_view credential_id, std::int64_t seen, std::int64_t next,
                const std::string& now) {
    // Succeeds only if the count is still seen. For example, seen 5 and next 6 update the row only
    // when sign_count is still 5.
    return tx.execute(
               "UPDATE webauthn_credentials SET sign_count = $1, last_used_at = $2"
               " WHERE credential_id = $3 AND sign_count = $4",
               {next, now, std::string(credential_id), seen}) == 1;
}

void insert_challenge(db::Tx& tx, std::string_view challenge, const ChallengeRow& row, const std::string& now) {
    // Each insert first deletes every challenge whose expires_at is not after now.
    tx.execute("DELETE FROM webauthn_challenges WHERE expires_at <= $1", {now});
    tx.execute(
        "INSERT INTO webauthn_challenges (challenge, purpose, user_id, rp_id, expires_at) VALUES ($1, $2, $3, $4, $5)",
        {std::string(challenge), row.purpose, row.user_id.empty() ? db::Value(nullptr) : db::Value(row.user_id),
         row.rp_id, row.expires_at});
}

std::optional<ChallengeRow> take_challenge(db::Tx& tx, std::string_view challenge) {
    // DELETE … RETURNING reads and consumes the row in one statement.
    const auto result = tx.query(
        "DELETE FROM webauthn_challenges WHERE challenge = $1 RETURNING purpose, user_id, rp_id, expires_at",
        {std::string(challenge)});
    if (result.empty()) return std::nullopt;
    const auto& r = result.rows.front();
    return ChallengeRow{r.text("purpose"), r.text("user_id"), r.text("rp_id"), r.text("expires_at")};
}

}  // namespace negova::modules::webauthn::repo
