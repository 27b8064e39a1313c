/*
 * Declares register_routes, which adds the dashboard endpoints to a router.
 */
#pragma once

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::modules::dashboard {

void register_routes(http::Router& router, Context& ctx);

}  // namespace negova::modules::dashboard
