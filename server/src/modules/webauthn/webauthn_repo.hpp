#pragma once

#include "db/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::webauthn::repo {

struct CredentialRow {
    std::string credential_id;  // base64url of the raw id
    std::string user_id;
    std::string public_key;     // base64url of the COSE key
    std::int64_t sign_count = 0;
    std::string rp_id;
    std::string created_at;
    std::string last_used_at;   // empty when never used
};

struct ChallengeRow {
    std::string purpose;  // "register" or "login"
    std::string user_id;  // empty for a sign-in that named nobody
    std::string rp_id;
    std::string expires_at;
};

std::vector<CredentialRow> credentials_of(db::Tx& tx, std::string_view user_id);
std::optional<CredentialRow> credential(db::Tx& tx, std::string_view credential_id);
/// Throws DbError unique_violation for an id that is already registered.
void insert_credential(db::Tx& tx, const CredentialRow& row, std::int64_t algorithm);
bool delete_credential(db::Tx& tx, std::string_view user_id, std::string_view credential_id);
/// Moves the counter from `seen` to `next`; false when someone else moved it first.
bool record_use(db::Tx& tx, std::string_view credential_id, std::int64_t seen, std::int64_t next,
                const std::string& now);

/// Stores a challenge and drops every expired one.
void insert_challenge(db::Tx& tx, std::string_view challenge, const ChallengeRow& row, const std::string& now);
/// Deletes the challenge and answers what it was for: a challenge serves once.
std::optional<ChallengeRow> take_challenge(db::Tx& tx, std::string_view challenge);

}  // namespace negova::modules::webauthn::repo
