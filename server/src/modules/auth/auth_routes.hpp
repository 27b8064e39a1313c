#pragma once

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::modules::auth {

/// /auth/…, /partner/provision, /profile/…, /account/delete.
void register_routes(http::Router& router, Context& ctx);

}  // namespace negova::modules::auth
