#pragma once
// SQL of invitations: the inviter replaces a pending one; the invited person lists, accepts or
// declines theirs.

#include "db/database.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::organization::repo {

/// Replaces the pending invitation of `email` in the organization with a new one.
void replace_invitation(db::Tx& tx, std::string_view org_id, std::string_view email, std::string_view role,
                        std::string_view token_hash, std::string_view expires_at, std::string_view at);

/// An invitation still open to its addressee.
struct PendingInvitation {
    std::string id;
    std::string org_id;
    std::string org_name;
    std::string role;
    std::string invited_at;
    std::string expires_at;
};

/// Who is asking: an account and its (normalised) e-mail.
struct Invitee {
    std::string user_id;
    std::string email;
};

/// The signed-in account's e-mail; nothing for an account that no longer exists.
std::optional<Invitee> invitee(db::Tx& tx, std::string_view user_id);

/// The invitations to `who` that are unused and unexpired at `now`, for organizations they are
/// not a member of, newest first.
std::vector<PendingInvitation> pending_invitations(db::Tx& tx, const Invitee& who, std::string_view now);
/// One of those, by id; nothing when it is not among them.
std::optional<PendingInvitation> pending_invitation(db::Tx& tx, const Invitee& who, std::string_view id,
                                                    std::string_view now);

/// Marks the invitation used; false when it already was.
bool mark_invitation_accepted(db::Tx& tx, std::string_view id, std::string_view at);
void delete_invitation(db::Tx& tx, std::string_view id);

/// Makes `org_id` the current organization of one of the user's sessions.
void move_session(db::Tx& tx, std::string_view session_id, std::string_view user_id, std::string_view org_id);

}  // namespace negova::modules::organization::repo
