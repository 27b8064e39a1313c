#pragma once
// Bolívar prices set from dollar prices at a chosen rate: once when a person confirms it (then not
// again for 6 hours), and automatically per organization at the frequency it chose. A run sets
// each price from the dollar price alone, so running twice at one rate changes nothing more.

#include "common/time.hpp"
#include "http/actor.hpp"
#include "modules/context.hpp"

#include <boost/json/object.hpp>

#include <chrono>
#include <string_view>

namespace negova::modules::tasa {

inline constexpr auto kManualRepricingWait = std::chrono::hours(6);

class Repricing {
public:
    explicit Repricing(Context& ctx) : ctx_(ctx) {}

    /// Sets every live product's, pack's and priced variant's bolívar price of the warehouse
    /// ("all": every one) from its dollar price at the rate `key` is worth now. Answers
    /// `productos_actualizados` (products and packs), `tasa_aplicada`, `last_price_update`.
    /// 429 within 6 hours of the last one; 422 for an unknown key or a rate that is not known;
    /// 404 for a warehouse of another organization.
    boost::json::object update_prices(const http::Actor& actor, std::string_view key, std::string_view warehouse_id,
                                      common::Instant now);

    /// The automatic re-pricing settings under `config`.
    boost::json::object settings(const http::Actor& actor);
    /// Saves `enabled`, `warehouse_id`, `tasa`, `frequency` (members not sent keep their value).
    /// Switching on, or changing the frequency while on, schedules the next run at now + frequency.
    boost::json::object save_settings(const http::Actor& actor, const boost::json::object& body, common::Instant now);
    /// Runs the automatic re-pricing now with the saved settings and records it as a test run.
    boost::json::object trigger(const http::Actor& actor, common::Instant now);

    /// Runs every organization's automatic re-pricing that is due at `now` and schedules its next
    /// run; answers how many ran. Safe to call from several processes at once: a run claims its
    /// turn first.
    std::size_t run_due(common::Instant now);

private:
    Context& ctx_;
};

}  // namespace negova::modules::tasa
