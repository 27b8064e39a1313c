/*
 * Reads and writes the SQL rows behind accounts: users, organizations, memberships, sessions,
 * email codes, reset grants, invitations, login throttling, and app-update acknowledgements. Each
 * function runs parameterised statements on a transaction the caller owns, so several calls can
 * commit or fail together. JSON `doc` columns are serialised on write and parsed back on read.
 * Lookups answer an empty optional when no row matches, and codes, throttle rows and
 * acknowledgements are written as upserts keyed on their natural keys.
 */
#include "modules/auth/accounts_repo.hpp"

#include "common/ids.hpp"
#include "db/collection.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace negova::modules::auth::repo {
namespace {

namespace json = boost::json;

// Text that is not JSON makes `json::parse` throw; valid JSON that is not an object gives an empty
// object.
json::object parse_doc(const db::Row& row, std::string_view column) {
    auto value = json::parse(row.text(column));
    return value.is_object() ? std::move(value.as_object()) : json::object{};
}

// `email_verified` is stored as an integer, and any nonzero value reads as true.
UserRow user_row(const db::Row& r) {
    return UserRow{r.text("_id"), r.text("email"), r.text("password_hash"), r.text("first_name"),
                   r.integer("email_verified") != 0, r.text("default_organization_id"), parse_doc(r, "doc"),
                   r.text("created_at")};
}

// Only the first row is used; the callers look up by email or by `_id`.
std::optional<UserRow> one_user(const db::Result& result) {
    if (result.empty()) return std::nullopt;
    return user_row(result.rows[0]);
}

// Ends in a space so that a WHERE clause can be appended directly.
constexpr std::string_view kUserColumns =
    "SELECT _id, email, password_hash, first_name, email_verified, default_organization_id, doc, created_at"
    " FROM users ";

Membership membership_row(const db::Row& r) {
    return {r.text("org_id"), r.text("name"), r.text("subscription_plan"), r.text("role"), r.text("warehouse_id"),
            r.integer("mesero_puede_cobrar") != 0, r.integer("cocina_puede_gestionar_stock") != 0};
}

// Joins the organization to carry its name and plan with each membership.
constexpr std::string_view kMembershipColumns =
    "SELECT m.org_id, o.name, o.subscription_plan, m.role, m.warehouse_id, m.mesero_puede_cobrar,"
    " m.cocina_puede_gestionar_stock FROM memberships m JOIN organizations o ON o._id = m.org_id ";

}  // namespace

std::optional<UserRow> user_by_email(db::Tx& tx, std::string_view email) {
    return one_user(tx.query(std::string(kUserColumns) + "WHERE email = $1", {std::string(email)}));
}

std::optional<UserRow> user_by_id(db::Tx& tx, std::string_view id) {
    return one_user(tx.query(std::string(kUserColumns) + "WHERE _id = $1", {std::string(id)}));
}

bool any_user(db::Tx& tx) { return !tx.query("SELECT 1 FROM users LIMIT 1").empty(); }

// `$8` fills both `created_at` and `updated_at`, so a new user starts with equal timestamps.
void insert_user(db::Tx& tx, const UserRow& u, std::string_view at) {
    tx.execute(
        "INSERT INTO users (_id, email, password_hash, first_name, email_verified, default_organization_id, doc,"
        " created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)",
        {u.id, u.email, u.password_hash, u.first_name, std::int64_t{u.email_verified}, db::text_or_null(u.default_organization_id),
         json::serialize(u.doc), std::string(at)});
}

// Email and `created_at` are never changed here; the row is matched by `_id` alone.
void update_user(db::Tx& tx, const UserRow& u, std::string_view at) {
    tx.execute(
        "UPDATE users SET password_hash = $2, first_name = $3, email_verified = $4, default_organization_id = $5,"
        " doc = $6, updated_at = $7 WHERE _id = $1",
        {u.id, u.password_hash, u.first_name, std::int64_t{u.email_verified}, db::text_or_null(u.default_organization_id),
         json::serialize(u.doc), std::string(at)});
}

void insert_org(db::Tx& tx, const OrgRow& o, std::string_view at) {
    tx.execute(
        "INSERT INTO organizations (_id, name, subscription_plan, owner_user_id, doc, created_at, updated_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $6)",
        {o.id, o.name, o.subscription_plan, o.owner_user_id, json::serialize(o.doc), std::string(at)});
}

std::optional<OrgRow> org_by_id(db::Tx& tx, std::string_view id) {
    const auto result = tx.query("SELECT _id, name, subscription_plan, owner_user_id, doc FROM organizations WHERE _id = $1",
                                 {std::string(id)});
    if (result.empty()) return std::nullopt;
    const auto& r = result.rows[0];
    return OrgRow{r.text("_id"), r.text("name"), r.text("subscription_plan"), r.text("owner_user_id"), parse_doc(r, "doc")};
}

void insert_membership(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view role,
                       std::string_view at) {
    tx.execute(
        "INSERT INTO memberships (_id, org_id, user_id, role, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)",
        {common::new_id(), std::string(org_id), std::string(user_id), std::string(role), std::string(at)});
}

// Oldest membership first, with `_id` breaking ties between equal `created_at` values so the order
// is stable.
std::vector<Membership> memberships_of(db::Tx& tx, std::string_view user_id) {
    std::vector<Membership> out;
    for (const auto& r : tx.query(std::string(kMembershipColumns) + "WHERE m.user_id = $1 ORDER BY m.created_at, m._id",
                                  {std::string(user_id)})
                             .rows) {
        out.push_back(membership_row(r));
    }
    return out;
}

std::optional<Membership> membership(db::Tx& tx, std::string_view org_id, std::string_view user_id) {
    const auto result = tx.query(std::string(kMembershipColumns) + "WHERE m.org_id = $1 AND m.user_id = $2",
                                 {std::string(org_id), std::string(user_id)});
    if (result.empty()) return std::nullopt;
    return membership_row(result.rows[0]);
}

// The LEFT JOINs keep a session with no organization, or with no membership in its organization,
// as a user-only view. Column 8 is `m.org_id`, and when it is null both `member` and `org` stay
// empty. The organization's doc is aliased `org_doc` so it does not clash with the user's `doc`.
std::optional<SessionView> session_view(db::Tx& tx, std::string_view session_id) {
    const auto result = tx.query(
        "SELECT u._id, u.email, u.password_hash, u.first_name, u.email_verified, u.default_organization_id, u.doc,"
        " u.created_at, m.org_id, o.name, o.subscription_plan, m.role, m.warehouse_id, m.mesero_puede_cobrar,"
        " m.cocina_puede_gestionar_stock, o.owner_user_id, o.doc AS org_doc"
        " FROM sessions s JOIN users u ON u._id = s.user_id"
        " LEFT JOIN memberships m ON m.org_id = s.org_id AND m.user_id = s.user_id"
        " LEFT JOIN organizations o ON o._id = m.org_id"
        " WHERE s._id = $1",
        {std::string(session_id)});
    if (result.empty()) return std::nullopt;
    const auto& r = result.rows[0];
    SessionView view{user_row(r), std::nullopt, std::nullopt};
    if (!r.is_null(8)) {
        view.member = membership_row(r);
        view.org = OrgRow{r.text("org_id"), r.text("name"), r.text("subscription_plan"), r.text("owner_user_id"),
                          parse_doc(r, "org_doc")};
    }
    return view;
}

// `COUNT(*)` gives one row even when nobody matches, so `rows[0]` always exists.
std::int64_t other_members(db::Tx& tx, std::string_view org_id, std::string_view user_id) {
    return tx.query("SELECT COUNT(*) FROM memberships WHERE org_id = $1 AND user_id <> $2",
                    {std::string(org_id), std::string(user_id)})
        .rows[0]
        .integer(0);
}

// One code per user and purpose: a new code replaces the old one and resets `attempts` to 0.
void put_code(db::Tx& tx, std::string_view user_id, std::string_view purpose, std::string_view code_hash,
              std::string_view expires_at, std::string_view at) {
    tx.execute(
        "INSERT INTO email_codes (user_id, purpose, code_hash, attempts, expires_at, created_at)"
        " VALUES ($1, $2, $3, 0, $4, $5)"
        " ON CONFLICT (user_id, purpose) DO UPDATE SET code_hash = excluded.code_hash, attempts = 0,"
        " expires_at = excluded.expires_at, created_at = excluded.created_at",
        {std::string(user_id), std::string(purpose), std::string(code_hash), std::string(expires_at), std::string(at)});
}

std::optional<CodeRow> code_of(db::Tx& tx, std::string_view user_id, std::string_view purpose) {
    const auto result = tx.query(
        "SELECT code_hash, attempts, expires_at, created_at FROM email_codes WHERE user_id = $1 AND purpose = $2",
        {std::string(user_id), std::string(purpose)});
    if (result.empty()) return std::nullopt;
    const auto& r = result.rows[0];
    return CodeRow{r.text(0), r.integer(1), r.text(2), r.text(3)};
}

// The increment happens in SQL, so no value is read and written back from C++.
void count_attempt(db::Tx& tx, std::string_view user_id, std::string_view purpose) {
    tx.execute("UPDATE email_codes SET attempts = attempts + 1 WHERE user_id = $1 AND purpose = $2",
               {std::string(user_id), std::string(purpose)});
}

void delete_code(db::Tx& tx, std::string_view user_id, std::string_view purpose) {
    tx.execute("DELETE FROM email_codes WHERE user_id = $1 AND purpose = $2", {std::string(user_id), std::string(purpose)});
}

void put_reset_grant(db::Tx& tx, std::string_view token_hash, std::string_view user_id, std::string_view expires_at) {
    // One grant per person: a new code check replaces an older grant.
    tx.execute("DELETE FROM reset_grants WHERE user_id = $1", {std::string(user_id)});
    // The delete and insert run in the caller's transaction, so the user never has two grants at
    // once.
    tx.execute("INSERT INTO reset_grants (token_hash, user_id, expires_at) VALUES ($1, $2, $3)",
               {std::string(token_hash), std::string(user_id), std::string(expires_at)});
}

// DELETE ... RETURNING consumes the grant whether or not it is still valid, so each token can be
// taken only once. An expired one is also removed and answered as empty. Expiry is a text
// comparison with `at`, so both must use the same sortable timestamp format.
std::optional<std::string> take_reset_grant(db::Tx& tx, std::string_view token_hash, std::string_view at) {
    const auto result = tx.query("DELETE FROM reset_grants WHERE token_hash = $1 RETURNING user_id, expires_at",
                                 {std::string(token_hash)});
    if (result.empty() || result.rows[0].text(1) <= at) return std::nullopt;
    return result.rows[0].text(0);
}

std::optional<InvitationRow> invitation_by_token(db::Tx& tx, std::string_view token_hash) {
    const auto result = tx.query(
        "SELECT _id, org_id, email, role, expires_at, accepted_at FROM invitations WHERE token_hash = $1",
        {std::string(token_hash)});
    if (result.empty()) return std::nullopt;
    const auto& r = result.rows[0];
    return InvitationRow{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), !r.is_null(5)};
}

// The `accepted_at IS NULL` condition makes only the first acceptance change a row; later calls
// change none and return false.
bool accept_invitation(db::Tx& tx, std::string_view id, std::string_view at) {
    return tx.execute("UPDATE invitations SET accepted_at = $2, updated_at = $2 WHERE _id = $1 AND accepted_at IS NULL",
                      {std::string(id), std::string(at)}) == 1;
}

std::optional<ThrottleRow> throttle(db::Tx& tx, std::string_view key) {
    const auto result = tx.query("SELECT failures, last_failure_at, locked_until FROM login_throttle WHERE throttle_key = $1",
                                 {std::string(key)});
    if (result.empty()) return std::nullopt;
    const auto& r = result.rows[0];
    return ThrottleRow{r.integer(0), r.text(1), r.text(2)};
}

// Replaces every counter with the row's values, so the caller computes failures and lock time
// itself.
void put_throttle(db::Tx& tx, std::string_view key, const ThrottleRow& row) {
    tx.execute(
        "INSERT INTO login_throttle (throttle_key, failures, last_failure_at, locked_until) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (throttle_key) DO UPDATE SET failures = excluded.failures,"
        " last_failure_at = excluded.last_failure_at, locked_until = excluded.locked_until",
        {std::string(key), row.failures, row.last_failure_at, db::text_or_null(row.locked_until)});
}

void clear_throttle(db::Tx& tx, std::string_view key) {
    tx.execute("DELETE FROM login_throttle WHERE throttle_key = $1", {std::string(key)});
}

// Answers the stored service-worker version and when it was recorded, for one user on one device.
std::optional<std::pair<std::string, std::string>> pwa_ack(db::Tx& tx, std::string_view user_id,
                                                           std::string_view device_id) {
    const auto result = tx.query("SELECT sw_version, updated_at FROM pwa_acks WHERE user_id = $1 AND device_id = $2",
                                 {std::string(user_id), std::string(device_id)});
    if (result.empty()) return std::nullopt;
    return std::pair{result.rows[0].text(0), result.rows[0].text(1)};
}

void put_pwa_ack(db::Tx& tx, std::string_view user_id, std::string_view device_id, std::string_view version,
                 std::string_view at) {
    tx.execute(
        "INSERT INTO pwa_acks (user_id, device_id, sw_version, updated_at) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (user_id, device_id) DO UPDATE SET sw_version = excluded.sw_version,"
        " updated_at = excluded.updated_at",
        {std::string(user_id), std::string(device_id), std::string(version), std::string(at)});
}

// Also matching `user_id` means a session moves only when it belongs to that user; otherwise
// nothing changes.
void move_session(db::Tx& tx, std::string_view session_id, std::string_view user_id, std::string_view org_id) {
    tx.execute("UPDATE sessions SET org_id = $3 WHERE _id = $1 AND user_id = $2",
               {std::string(session_id), std::string(user_id), std::string(org_id)});
}

void delete_user(db::Tx& tx, std::string_view user_id, const std::vector<std::string>& orgs_to_delete) {
    const std::string id(user_id);
    // For each organization, rows that point at it are deleted or nulled before the organization
    // row itself is deleted.
    for (const auto& org : orgs_to_delete) {
        tx.execute("DELETE FROM invitations WHERE org_id = $1", {org});
        tx.execute("DELETE FROM memberships WHERE org_id = $1", {org});
        tx.execute("UPDATE sessions SET org_id = NULL WHERE org_id = $1", {org});
        tx.execute("UPDATE users SET default_organization_id = NULL WHERE default_organization_id = $1", {org});
        tx.execute("DELETE FROM organizations WHERE _id = $1", {org});
    }
    // Then the user's own rows, including memberships in organizations that are kept, and the user
    // row last.
    for (const auto* table : {"sessions", "email_codes", "reset_grants", "memberships", "pwa_acks"}) {
        tx.execute(std::string("DELETE FROM ") + table + " WHERE user_id = $1", {id});
    }
    tx.execute("DELETE FROM users WHERE _id = $1", {id});
}

}  // namespace negova::modules::auth::repo
