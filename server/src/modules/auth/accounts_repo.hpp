#pragma once
// SQL of accounts: users, organizations, memberships, one-time codes, reset grants,
// invitations, sign-in throttling and per-device acknowledgements. Nothing else lives here.

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::auth::repo {

struct UserRow {
    std::string id;
    std::string email;
    std::string password_hash;
    std::string first_name;
    bool email_verified = false;
    std::string default_organization_id;
    boost::json::object doc;
    std::string created_at;
};

std::optional<UserRow> user_by_email(db::Tx& tx, std::string_view email);
std::optional<UserRow> user_by_id(db::Tx& tx, std::string_view id);
bool any_user(db::Tx& tx);
void insert_user(db::Tx& tx, const UserRow& user, std::string_view at);
void update_user(db::Tx& tx, const UserRow& user, std::string_view at);  // every column but email

struct OrgRow {
    std::string id;
    std::string name;
    std::string subscription_plan;
    std::string owner_user_id;
    boost::json::object doc;
};

void insert_org(db::Tx& tx, const OrgRow& org, std::string_view at);
std::optional<OrgRow> org_by_id(db::Tx& tx, std::string_view id);

struct Membership {
    std::string org_id;
    std::string org_name;
    std::string subscription_plan;
    std::string role;
    std::string warehouse_id;
    bool mesero_puede_cobrar = false;
    bool cocina_puede_gestionar_stock = false;
};

void insert_membership(db::Tx& tx, std::string_view org_id, std::string_view user_id, std::string_view role,
                       std::string_view at);
std::vector<Membership> memberships_of(db::Tx& tx, std::string_view user_id);
std::optional<Membership> membership(db::Tx& tx, std::string_view org_id, std::string_view user_id);
/// What GET /auth/me shows of a session: its person, and its current organization with the
/// person's membership there (both absent without one). Nothing when the session is gone.
struct SessionView {
    UserRow user;
    std::optional<OrgRow> org;
    std::optional<Membership> member;
};

/// One join: session → user → membership → organization.
std::optional<SessionView> session_view(db::Tx& tx, std::string_view session_id);

/// Makes `org_id` the current organization of one of the user's sessions.
void move_session(db::Tx& tx, std::string_view session_id, std::string_view user_id, std::string_view org_id);

/// How many members `org_id` has besides `user_id`.
std::int64_t other_members(db::Tx& tx, std::string_view org_id, std::string_view user_id);

struct CodeRow {
    std::string code_hash;
    std::int64_t attempts = 0;
    std::string expires_at;
    std::string created_at;
};

/// Replaces the person's code for `purpose` with a fresh one (attempts back to 0).
void put_code(db::Tx& tx, std::string_view user_id, std::string_view purpose, std::string_view code_hash,
              std::string_view expires_at, std::string_view at);
std::optional<CodeRow> code_of(db::Tx& tx, std::string_view user_id, std::string_view purpose);
void count_attempt(db::Tx& tx, std::string_view user_id, std::string_view purpose);
void delete_code(db::Tx& tx, std::string_view user_id, std::string_view purpose);

void put_reset_grant(db::Tx& tx, std::string_view token_hash, std::string_view user_id, std::string_view expires_at);
/// Deletes the grant and answers its user when it was still valid at `at`.
std::optional<std::string> take_reset_grant(db::Tx& tx, std::string_view token_hash, std::string_view at);

struct InvitationRow {
    std::string id;
    std::string org_id;
    std::string email;
    std::string role;
    std::string expires_at;
    bool accepted = false;
};

std::optional<InvitationRow> invitation_by_token(db::Tx& tx, std::string_view token_hash);
/// Marks it accepted unless it already was; false when another request took it first.
bool accept_invitation(db::Tx& tx, std::string_view id, std::string_view at);

struct ThrottleRow {
    std::int64_t failures = 0;
    std::string last_failure_at;
    std::string locked_until;  // empty: not locked
};

std::optional<ThrottleRow> throttle(db::Tx& tx, std::string_view key);
void put_throttle(db::Tx& tx, std::string_view key, const ThrottleRow& row);
void clear_throttle(db::Tx& tx, std::string_view key);

std::optional<std::pair<std::string, std::string>> pwa_ack(db::Tx& tx, std::string_view user_id,
                                                           std::string_view device_id);  // version, time
void put_pwa_ack(db::Tx& tx, std::string_view user_id, std::string_view device_id, std::string_view version,
                 std::string_view at);

/// Removes the person and everything that is theirs alone: sessions, codes, grants, memberships,
/// acknowledgements, and the organizations in `orgs_to_delete` with their memberships and invitations.
void delete_user(db::Tx& tx, std::string_view user_id, const std::vector<std::string>& orgs_to_delete);

}  // namespace negova::modules::auth::repo
