#pragma once

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::modules::totp {

/// /totp/…: two-step verification and employee mode of the signed-in person.
void register_routes(http::Router& router, Context& ctx);

}  // namespace negova::modules::totp
