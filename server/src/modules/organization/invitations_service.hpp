#pragma once
// The invited person's side: a signed-in account lists the invitations sent to its e-mail and
// joins an organization only by accepting one. Another account's invitation, a used, declined or
// expired one all answer the same 404, so ids reveal nothing.

#include "http/actor.hpp"
#include "modules/context.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <string>
#include <string_view>

namespace negova::modules::organization {

/// What accepting answers: `data` for the caller and the organization's name for the message.
struct Accepted {
    boost::json::object data;
    std::string org_name;
};

class InvitationsService {
public:
    explicit InvitationsService(Context& ctx) : ctx_(ctx) {}

    /// Each pending invitation: `_id`, `organization` {`_id`, `name`}, `role`, `invited_at`, `expires_at`.
    boost::json::array pending(const http::Actor& actor);
    /// Makes the caller a member with the invited role and moves the calling session into that
    /// organization; answers `organization` and `role`.
    Accepted accept(const http::Actor& actor, std::string_view invitation_id);
    void decline(const http::Actor& actor, std::string_view invitation_id);

private:
    Context& ctx_;
};

}  // namespace negova::modules::organization
