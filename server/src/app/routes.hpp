#pragma once

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::app {

/// Adds every module's route table. Throws std::logic_error for a duplicate route.
void register_all_routes(http::Router& router, modules::Context& ctx);

}  // namespace negova::app
