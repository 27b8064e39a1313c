#pragma once
// The home screen's summary and the stock alerts, and the person's choice of organization:
// the one a session works in (switch) and the one sign-in starts in (pin).

#include "common/time.hpp"
#include "http/actor.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string_view>

namespace negova::modules::dashboard {

class DashboardService {
public:
    explicit DashboardService(Context& ctx) : ctx_(ctx) {}

    /// The session record (as /auth/me answers it, each organization with its `modules`) and
    /// `stats`: `productos_count`, `ventas_hoy_count` and `ventas_hoy_monto` (dollars) of today in
    /// Caracas (the day of `now`), and `alertas_stock_count`, the total the alerts answer (0 for
    /// a role without them).
    boost::json::object home(const http::Actor& actor, common::Instant now = common::now());

    /// Products in alert (stock_alerts.hpp) of one warehouse or of all (`warehouse_id` absent,
    /// "", "all", "null" or "undefined"): `total`, `warehouses`, `by_warehouse` and
    /// `config_umbrales`. 403 for the roles without alerts, 404 for a warehouse of another
    /// organization. Under the sales mode "no_inventory" nothing keeps a count: no alerts.
    boost::json::object alertas(const http::Actor& actor, std::optional<std::string_view> warehouse_id);

    /// Moves the calling session into `org_id`; 404 when the person is not a member of it.
    void switch_org(const http::Actor& actor, std::string_view org_id);
    /// Pins `org_id` for sign-in, or removes the pin (empty, or the pinned one); 404 as
    /// switch_org. Answers `default_organization_id` (null without a pin).
    boost::json::object pin_org(const http::Actor& actor, std::string_view org_id);

private:
    Context& ctx_;
};

}  // namespace negova::modules::dashboard
