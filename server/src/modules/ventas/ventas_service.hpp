#pragma once
// The sales settings record: every member reads it; those with "sales.update" change it.
// Switching cash control off deletes the organization's cash history for good, in the
// transaction that saves the change.

#include "http/actor.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>

namespace negova::modules::ventas {

class VentasService {
public:
    explicit VentasService(Context& ctx) : ctx_(ctx) {}

    /// The stored record over the defaults.
    boost::json::object config(const http::Actor& actor);
    /// Merges `body` into the stored record (settings_rules.hpp) and answers the whole record.
    /// 422 naming the field for an invalid member and 403 without an organization; nothing is
    /// changed then. When the stored `control_caja_enabled` is true and `body` sets it to false,
    /// every cash session and movement of the organization is deleted.
    boost::json::object update_config(const http::Actor& actor, const boost::json::object& body);

private:
    Context& ctx_;
};

}  // namespace negova::modules::ventas
