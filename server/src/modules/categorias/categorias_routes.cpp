#include "modules/categorias/categorias_routes.hpp"

#include "modules/categorias/categorias_repo.hpp"
#include "modules/route_binding.hpp"

namespace negova::modules::categorias {
namespace {

using http::Reply;
using http::Request;

// Only the list for now: the inventory screens read it; creating and editing come with the
// categories screen.
Reply list(const Request& req, Context& ctx) {
    const auto& actor = req.actor();
    auto categorias = ctx.db.read_value([&](db::Tx& tx) { return repo::list(tx, actor.org_id); });
    return http::ok(boost::json::object{{"categorias", std::move(categorias)}});
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    using http::Verb;
    const auto bind = binder(ctx);
    router.add_all(http::kApiRoot, {
        {Verb::get, "/categorias/", std::string(http::kSession), bind(list)},
    });
}

}  // namespace negova::modules::categorias
