#include "modules/support/support_routes.hpp"

#include "modules/route_binding.hpp"
#include "modules/support/support_service.hpp"

namespace negova::modules::support {
namespace {

using http::Reply;
using http::Request;

// Room above the stored limit, so an oversized report gets the service's own 413 message.
constexpr std::size_t kReportBodyLimit = 2 * kMaxReportBytes;

// A session is required: reports are kept and limited per person.
Reply report_error(const Request& req, Context& ctx) {
    const auto id = SupportService(ctx.db).report_error(req.actor(), req.json);
    return http::ok(boost::json::object{{"_id", id}}, "Reporte enviado. ¡Gracias por ayudarnos a mejorar!");
}

}  // namespace

void register_routes(http::Router& router, Context& ctx) {
    router.add_all(http::kApiRoot,
                   {
                       {http::Verb::post, "/support/report-error", std::string(http::kSession),
                        binder(ctx)(report_error), http::BodyKind::json,
                        kReportBodyLimit},
                   });
}

}  // namespace negova::modules::support
