#pragma once
// Sales and their settings record. Every member reads the settings; those with "sales.update"
// change them. Switching cash control off deletes the organization's cash history for good, in
// the transaction that saves the change. Sales are registered through the sale engine
// (sale_engine.hpp) and read back whole.

#include "common/time.hpp"
#include "http/actor.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::ventas {

/// A rendered document and the name it is saved under.
struct SaleDocument {
    std::string filename;
    std::string bytes;
};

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

    /// Registers the sale request `body` (sale_request.hpp) at `at` (now when not given) and
    /// answers the sale record; refusals as record_sale() says, and 403 without an organization.
    /// Its pictures must be addresses this service issued, under `base` (its public address).
    /// Two requests with one offline key give one sale: the other is answered 409 even when both
    /// arrive at once.
    boost::json::object create(const http::Actor& actor, const boost::json::object& body, std::string_view base,
                               std::optional<common::Instant> at = std::nullopt);
    /// The sale record; 404 for a sale of another organization.
    boost::json::object get(const http::Actor& actor, std::string_view id);
    /// The sale's PDF receipt with the organization's letterhead and logo, shaped by `pdf_config`;
    /// 404 as get(), 503 when the service's fonts are missing.
    SaleDocument receipt_pdf(const http::Actor& actor, std::string_view id);

private:
    Context& ctx_;
};

}  // namespace negova::modules::ventas
