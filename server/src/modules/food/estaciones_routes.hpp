/*
 * Declares the registration of the food stations routes on a router.
 */
#pragma once

#include "http/router.hpp"
#include "modules/context.hpp"

namespace negova::modules::food {

void register_estaciones_routes(http::Router& router, Context& ctx);

}  // namespace negova::modules::food
