#include "modules/ventas/ventas_routes.hpp"

#include "modules/route_binding.hpp"
#include "modules/ventas/ventas_config.hpp"

namespace negova::modules::ventas {
namespace {

using http::Reply;
using http::Request;

Reply get_config(const Request& req, Context& ctx) {
    const auto& actor = req.actor();
    return http::ok(ctx.db.read_value([&](db::Tx& tx) { return sales_config(tx, actor.org_id); }));
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {Verb::get, "/ventas/configuracion", std::string(http::kSession), bind(get_config)},
    });
}

}  // namespace negova::modules::ventas
