/*
 * Runs the invitation SQL inside a caller's transaction, with times passed in as text. Every
 * pending lookup shares one query that keeps only invitations to the e-mail that are unused,
 * unexpired at the given time and for organizations the user is not yet a member of. That query
 * binds $1 to the e-mail, $2 to now and $3 to the user id. The single-invitation lookup appends a
 * fourth parameter for the id.
 */
#include "modules/organization/invitations_repo.hpp"

#include "common/ids.hpp"

namespace negova::modules::organization::repo {
namespace {

// The columns are in the order pending_row reads them. NOT EXISTS hides invitations from
// organizations the user already belongs to by any route.
constexpr std::string_view kPendingColumns =
    "SELECT i._id, i.org_id, o.name, i.role, i.created_at, i.expires_at"
    " FROM invitations i JOIN organizations o ON o._id = i.org_id"
    " WHERE i.email = $1 AND i.accepted_at IS NULL AND i.expires_at > $2"
    " AND NOT EXISTS (SELECT 1 FROM memberships m WHERE m.org_id = i.org_id AND m.user_id = $3)";

PendingInvitation pending_row(const db::Row& r) {
    // Reads by position: id, org id, org name, role, created_at (as invited_at), expires_at.
    return {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)};
}

}  // namespace

void replace_invitation(db::Tx& tx, std::string_view org_id, std::string_view email, std::string_view role,
                        std::string_view token_hash, std::string_view expires_at, std::string_view at) {
    // Deleting first means this function leaves at most one open invitation per organization and
    // e-mail. Accepted rows are not touched.
    tx.execute("DELETE FROM invitations WHERE org_id = $1 AND email = $2 AND accepted_at IS NULL",
               {std::string(org_id), std::string(email)});
    // created_at and updated_at both take $7. Only the token's hash is stored.
    tx.execute(
        "INSERT INTO invitations (_id, org_id, email, role, token_hash, expires_at, created_at, updated_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $7)",
        {common::new_id(), std::string(org_id), std::string(email), std::string(role), std::string(token_hash),
         std::string(expires_at), std::string(at)});
}

std::optional<Invitee> invitee(db::Tx& tx, std::string_view user_id) {
    const auto result = tx.query("SELECT email FROM users WHERE _id = $1", {std::string(user_id)});
    // No row means the account no longer exists.
    if (result.empty()) return std::nullopt;
    return Invitee{std::string(user_id), result.rows[0].text(0)};
}

std::vector<PendingInvitation> pending_invitations(db::Tx& tx, const Invitee& who, std::string_view now) {
    std::vector<PendingInvitation> out;
    // i._id breaks ties between invitations created at the same instant, so the order is stable.
    const auto sql = std::string(kPendingColumns) + " ORDER BY i.created_at DESC, i._id DESC";
    for (const auto& r : tx.query(sql, {who.email, std::string(now), who.user_id}).rows) out.push_back(pending_row(r));
    return out;
}

std::optional<PendingInvitation> pending_invitation(db::Tx& tx, const Invitee& who, std::string_view id,
                                                    std::string_view now) {
    const auto result =
        tx.query(std::string(kPendingColumns) + " AND i._id = $4", {who.email, std::string(now), who.user_id, std::string(id)});
    if (result.empty()) return std::nullopt;
    return pending_row(result.rows[0]);
}

bool mark_invitation_accepted(db::Tx& tx, std::string_view id, std::string_view at) {
    // The accepted_at IS NULL condition means a second accept of the same invitation updates no
    // row and gets false.
    return tx.execute("UPDATE invitations SET accepted_at = $2, updated_at = $2 WHERE _id = $1 AND accepted_at IS NULL",
                      {std::string(id), std::string(at)}) == 1;
}

void delete_invitation(db::Tx& tx, std::string_view id) {
    // Removes the row whatever its state, so callers check that it is pending first.
    tx.execute("DELETE FROM invitations WHERE _id = $1", {std::string(id)});
}

void move_session(db::Tx& tx, std::string_view session_id, std::string_view user_id, std::string_view org_id) {
    // Matching user_id as well means a session id belonging to another user changes nothing.
    tx.execute("UPDATE sessions SET org_id = $3 WHERE _id = $1 AND user_id = $2",
               {std::string(session_id), std::string(user_id), std::string(org_id)});
}

}  // namespace negova::modules::organization::repo
