#pragma once

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::modules::webauthn {

/// /webauthn/…: passkey registration, list, removal and sign-in (under the base address, not /api/v1).
void register_routes(http::Router& router, Context& ctx);

}  // namespace negova::modules::webauthn
