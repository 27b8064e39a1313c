#pragma once
// The day's exchange rates: kept from the public rate service (daily, and on a person's
// request once per organization and day), set by hand by an operator, answered by date.

#include "db/database.hpp"
#include "modules/tasa/rate_source.hpp"

#include <boost/json/value.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace negova::modules::tasa {

/// A rate an operator sets by hand; absent members are left as they are.
struct ManualRates {
    std::optional<double> oficial, paralelo, euro;
    std::string fecha;  // Caracas day the rates are in force from; empty: today
};

class TasaService {
public:
    /// `source` may be null: no rate service configured, so only manual rates exist.
    TasaService(db::Database& db, std::unique_ptr<RateSource> source);
    ~TasaService();

    /// The record in force now (null data when there is none).
    boost::json::value current();

    /// The record in force on the Caracas day `fecha`. Refuses 400 for a date that is not
    /// YYYY-MM-DD and 404 when no rate was in force on it.
    boost::json::value on_date(const std::string& fecha);

    /// Fetches from the rate service for `alcance` (an organization) and answers the new record.
    /// Refuses 429 when `alcance` already refreshed today (Caracas) and 503 when the rate
    /// service is not set or fails; the stored record is then left as it was.
    boost::json::value refresh_for(const std::string& alcance);

    /// Fetches and stores; false (with a log line) when the rate service fails or is not set.
    bool refresh();

    /// Stores rates set by an operator. Throws std::invalid_argument for a bad date or a rate
    /// that is not above 0; nothing is stored then.
    void set_manual(const ManualRates& rates);

    /// Refreshes now and then whenever the Caracas day changes, on its own thread,
    /// until the service is destroyed. Does nothing without a rate service.
    void start_daily_refresh();
    /// Stops that thread and waits for it; safe to call twice.
    void stop_daily_refresh();

private:
    void daily_loop(std::stop_token stop);

    db::Database& db_;
    std::unique_ptr<RateSource> source_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread daily_;
};

}  // namespace negova::modules::tasa
