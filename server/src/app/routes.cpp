/*
 * Wires every feature module's routes into one router, handing each module the same Context.
 */
#include "app/routes.hpp"

#include "modules/almacenes/almacenes_routes.hpp"
#include "modules/auth/auth_routes.hpp"
#include "modules/cajas/cajas_routes.hpp"
#include "modules/categorias/categorias_routes.hpp"
#include "modules/dashboard/dashboard_routes.hpp"
#include "modules/food/estaciones_routes.hpp"
#include "modules/health/health_routes.hpp"
#include "modules/organization/organization_routes.hpp"
#include "modules/pedidos/pedidos_routes.hpp"
#include "modules/productos/productos_routes.hpp"
#include "modules/support/support_routes.hpp"
#include "modules/tasa/tasa_routes.hpp"
#include "modules/totp/totp_routes.hpp"
#include "modules/ventas/ventas_routes.hpp"
#include "modules/webauthn/webauthn_routes.hpp"

namespace negova::app {

// Each module adds its own table, and the router rejects a route registered twice, so no two
// modules may claim the same verb and path. The drift test calls this with a store whose read and
// write do nothing, so registration has to work without reading data.
void register_all_routes(http::Router& router, modules::Context& ctx) {
    modules::almacenes::register_routes(router, ctx);
    modules::auth::register_routes(router, ctx);
    modules::cajas::register_routes(router, ctx);
    modules::categorias::register_routes(router, ctx);
    modules::dashboard::register_routes(router, ctx);
    modules::food::register_estaciones_routes(router, ctx);
    modules::health::register_routes(router, ctx);
    modules::organization::register_routes(router, ctx);
    modules::pedidos::register_routes(router, ctx);
    modules::productos::register_routes(router, ctx);
    modules::support::register_routes(router, ctx);
    modules::tasa::register_routes(router, ctx);
    modules::totp::register_routes(router, ctx);
    modules::ventas::register_routes(router, ctx);
    modules::webauthn::register_routes(router, ctx);
}

}  // namespace negova::app
