#pragma once
// Cash sessions ("turnos" of the petty cash): opening with the starting cash, income and expense
// movements, the closing count against the cash the service expects, and the history. At most
// one session is open per warehouse, and one organization-wide (the restaurant's); a second
// opening is refused with the open one. A shift opened on a device without connection is
// recorded when its opening is replayed, once per offline id, and answers to that id as well.

#include "common/time.hpp"
#include "http/actor.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string_view>

namespace negova::modules::cajas {

struct ListAnswer {
    boost::json::object data;  // {sesiones}
    boost::json::object meta;  // {page, per_page, total, pages}
};

struct HistoryQuery {
    std::optional<std::string_view> page, per_page, warehouse_id, desde, hasta;
};

class CajasService {
public:
    explicit CajasService(Context& ctx) : ctx_(ctx) {}

    /// The open session of the warehouse (404 for a warehouse of another organization), or null.
    boost::json::value active(const http::Actor& actor, std::string_view warehouse_id);
    /// The organization-wide open session, or null.
    boost::json::value active_org(const http::Actor& actor);

    /// Opens a session at `now`; 409 with the open session as data when one is open already.
    /// With `offline_id` it is the replay of a shift opened offline, dated `fecha_apertura`
    /// (never later than now): sent again it is answered 409 with the session it recorded.
    boost::json::object open(const http::Actor& actor, const boost::json::object& body, common::Instant now);
    /// `kind` is "ingreso" or "egreso"; answers the session with the movement.
    boost::json::object add_movement(const http::Actor& actor, const boost::json::object& body, std::string_view kind);
    /// The closing figures; for an open session computed from its sales and movements now.
    boost::json::object closing_summary(const http::Actor& actor, std::string_view id);
    /// Closes the session with the declared count and answers it closed.
    boost::json::object close(const http::Actor& actor, const boost::json::object& body, common::Instant now);

    /// Newest first; refused (403) to the `employee` role.
    ListAnswer history(const http::Actor& actor, const HistoryQuery& query);
    /// The organization-wide sessions with the count and total of their sales.
    ListAnswer food_sessions(const http::Actor& actor, std::optional<std::string_view> page,
                             std::optional<std::string_view> per_page);
    /// Deletes a closed organization-wide session; an open one is refused (409).
    void remove_food_session(const http::Actor& actor, std::string_view id);

private:
    Context& ctx_;
};

}  // namespace negova::modules::cajas
