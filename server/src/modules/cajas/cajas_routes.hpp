/*
 * Declares the hook that adds the cash-session routes to a router.
 */
#pragma once

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::modules::cajas {

void register_routes(http::Router& router, Context& ctx);

}  // namespace negova::modules::cajas
