/*
 * Serves the invited person's requests, each inside one database transaction: pending only reads,
 * while accept and decline write. accept and decline both go through own_pending, which resolves
 * the caller's e-mail and the still-pending invitation and throws the same 404 for every failure.
 * Each request takes the time once, so the expiry filter and the stamps agree.
 */
#include "modules/organization/invitations_service.hpp"

#include "common/time.hpp"
#include "http/errors.hpp"
#include "modules/organization/invitations_repo.hpp"
#include "modules/organization/organization_repo.hpp"

namespace negova::modules::organization {
namespace {

namespace json = boost::json;
using http::ApiError;
using http::Errc;

// Only the id and the name, in the same shape for the list and for the accept answer.
json::object organization_json(const repo::PendingInvitation& p) {
    return {{"_id", p.org_id}, {"name", p.org_name}};
}

// A single message shared by every way an invitation can be unavailable.
ApiError not_available() {
    return ApiError(Errc::not_found, "La invitación no existe o ya no está disponible.");
}

// The caller's own pending invitation `id`, or the 404 every other case shares.
std::pair<repo::Invitee, repo::PendingInvitation> own_pending(db::Tx& tx, const http::Actor& actor, std::string_view id,
                                                              std::string_view now) {
    auto who = repo::invitee(tx, actor.user_id);
    // An account that no longer exists gets the same 404 as someone else's invitation.
    if (!who) throw not_available();
    auto found = repo::pending_invitation(tx, *who, id, now);
    if (!found) throw not_available();
    return {std::move(*who), std::move(*found)};
}

}  // namespace

json::array InvitationsService::pending(const http::Actor& actor) {
    return ctx_.db.read_value([&](db::Tx& tx) {
        json::array out;
        const auto who = repo::invitee(tx, actor.user_id);
        // A missing account sees an empty list rather than an error.
        if (!who) return out;
        for (const auto& p : repo::pending_invitations(tx, *who, common::now_utc())) {
            out.push_back(json::object{{"_id", p.id},
                                       {"organization", organization_json(p)},
                                       {"role", p.role},
                                       {"invited_at", p.invited_at},
                                       {"expires_at", p.expires_at}});
        }
        return out;
    });
}

Accepted InvitationsService::accept(const http::Actor& actor, std::string_view invitation_id) {
    return ctx_.db.write_value([&](db::Tx& tx) {
        // One timestamp serves the expiry check, accepted_at and the new membership.
        const auto at = common::now_utc();
        const auto [who, invitation] = own_pending(tx, actor, invitation_id, at);
        // False means the invitation was used between the lookup and this update. That case also
        // answers the 404, before any membership is inserted.
        if (!repo::mark_invitation_accepted(tx, invitation.id, at)) throw not_available();
        repo::insert_member(tx, invitation.org_id, who.user_id, invitation.role, at);
        // Only the session making the request moves, and only when it belongs to this user.
        repo::move_session(tx, actor.session_id, who.user_id, invitation.org_id);
        // org_name is returned alongside data, for the caller's message.
        return Accepted{{{"organization", organization_json(invitation)}, {"role", invitation.role}}, invitation.org_name};
    });
}

void InvitationsService::decline(const http::Actor& actor, std::string_view invitation_id) {
    ctx_.db.write([&](db::Tx& tx) {
        const auto [who, invitation] = own_pending(tx, actor, invitation_id, common::now_utc());
        // Declining deletes the row, so a declined invitation later looks like any missing one.
        repo::delete_invitation(tx, invitation.id);
    });
}

}  // namespace negova::modules::organization
