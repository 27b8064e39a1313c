/*
 * Keeps the exchange-rate record in the database and answers it either as in force now or by date.
 * refresh() pulls observations from the optional RateSource and writes them tagged "servicio".
 * refresh_for() wraps that with a once-per-scope-and-day claim, written only after a successful
 * fetch, and set_manual() writes operator rates tagged "manual". A jthread started by
 * start_daily_refresh() calls refresh() when the business day changes, checking every five
 * minutes. mutex_ and wake_ serve only to let that loop sleep and be woken by
 * stop_daily_refresh().
 */
#include "modules/tasa/tasa_service.hpp"

#include "common/time.hpp"
#include "http/errors.hpp"
#include "http/log.hpp"
#include "modules/tasa/tasa_repo.hpp"

#include <boost/json/object.hpp>

#include <chrono>

namespace negova::modules::tasa {
namespace {

// The last day a YYYY-MM-DD date can name, so every stored day falls on or before the day
// current() asks in_force_on about.
constexpr std::string_view kNow = "9999-12-31";
// After a failed daily refresh, try again this much later rather than the next day.
constexpr auto kRetryAfterFailure = std::chrono::minutes(15);
constexpr auto kDayCheckInterval = std::chrono::minutes(5);

std::string today() { return common::business_day(std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now())); }

boost::json::object reason(std::string_view why) { return {{"reason", why}}; }

}  // namespace

TasaService::TasaService(db::Database& db, std::unique_ptr<RateSource> source)
    : db_(db), source_(std::move(source)) {}

TasaService::~TasaService() { stop_daily_refresh(); }

void TasaService::stop_daily_refresh() {
    // Returns early when the thread never started or was already joined, which makes a second
    // call, and the destructor after an explicit stop, harmless.
    if (!daily_.joinable()) return;
    daily_.request_stop();
    wake_.notify_all();
    daily_.join();
}

boost::json::value TasaService::current() {
    return record_json(db_.read_value([](db::Tx& tx) { return in_force_on(tx, kNow); }));
}

boost::json::value TasaService::on_date(const std::string& fecha) {
    try {
        // Used only as a validator: it throws common::TimeError for text that is not a real day
        // (the tests refuse "2024-13-01" and "2024-02-30"), and its result is discarded.
        common::business_day_bounds(fecha);
    } catch (const common::TimeError&) {
        throw http::ApiError(http::Errc::invalid_input, "La fecha debe tener la forma AAAA-MM-DD",
                             reason("fecha_invalida"));
    }
    auto record = record_json(db_.read_value([&](db::Tx& tx) { return in_force_on(tx, fecha); }));
    if (record.is_null()) {
        throw http::ApiError(http::Errc::not_found, "No hay una tasa registrada para el " + fecha);
    }
    return record;
}

bool TasaService::refresh() {
    if (!source_) return false;
    std::vector<Observation> fetched;
    try {
        fetched = source_->fetch();
    } catch (const SourceError& e) {
        log::error(std::string("tasas: no se pudo consultar el servicio de tasas; se mantiene la última tasa: ") +
                   e.what());
        // The source's failure is logged and swallowed, but a failing database write below is not
        // caught here and reaches the caller.
        return false;
    }
    db_.write([&](db::Tx& tx) { save_observations(tx, fetched, "servicio"); });
    log::info("tasas: actualizadas desde el servicio de tasas (" + std::to_string(fetched.size()) + " registros)");
    return true;
}

boost::json::value TasaService::refresh_for(const std::string& alcance) {
    const auto day = today();
    // Checked before the fetch, so a scope that has used its allowance never reaches the rate
    // service.
    if (db_.read_value([&](db::Tx& tx) { return refreshed_on(tx, alcance, day); })) {
        throw http::ApiError(http::Errc::too_many_requests,
                             "Ya se refrescó la tasa hoy; podrás hacerlo de nuevo mañana",
                             reason("ya_refrescada_hoy"));
    }
    if (!source_) {
        throw http::ApiError(http::Errc::unavailable, "El servicio de tasas no está configurado",
                             reason("sin_servicio_de_tasas"));
    }
    if (!refresh()) {
        throw http::ApiError(http::Errc::unavailable,
                             "No se pudo consultar el servicio de tasas; se mantiene la última tasa registrada",
                             reason("servicio_de_tasas_no_disponible"));
    }
    // The day is claimed only after refresh() succeeded, so a 503 does not use up the allowance
    // and the caller may retry the same day.
    db_.write([&](db::Tx& tx) { claim_refresh(tx, alcance, day); });
    return current();
}

void TasaService::set_manual(const ManualRates& rates) {
    const auto fecha = rates.fecha.empty() ? today() : rates.fecha;
    try {
        common::business_day_bounds(fecha);
    } catch (const common::TimeError&) {
        throw std::invalid_argument("la fecha debe tener la forma AAAA-MM-DD: " + fecha);
    }
    const auto now = common::now_utc();
    std::vector<Observation> observations;
    // Absent rates are skipped. A present one that to_diezmilesimas refuses throws before anything
    // is written, so oficial 36 with paralelo 0 stores neither rate.
    const auto add = [&](std::string_view fuente, const std::optional<double>& rate) {
        if (!rate) return;
        const auto value = to_diezmilesimas(*rate);
        if (!value) throw std::invalid_argument("la tasa " + std::string(fuente) + " debe ser un número mayor que 0");
        observations.push_back({std::string(fuente), fecha, *value, now});
    };
    add("oficial", rates.oficial);
    add("paralelo", rates.paralelo);
    add("euro", rates.euro);
    if (observations.empty()) throw std::invalid_argument("indique al menos una tasa: --oficial, --paralelo o --euro");
    db_.write([&](db::Tx& tx) { save_observations(tx, observations, "manual"); });
}

void TasaService::start_daily_refresh() {
    // Without a source there is nothing to fetch, and a thread that is already running is kept
    // rather than started twice.
    if (!source_ || daily_.joinable()) return;
    daily_ = std::jthread([this](std::stop_token stop) { daily_loop(stop); });
}

void TasaService::daily_loop(std::stop_token stop) {
    // Starts empty and next_try starts at now, so the first pass always fetches. Example: a fetch
    // at 10:00 fails and next_try becomes 10:15, so the checks at 10:05 and 10:10 skip. After a
    // success, the loop idles until today() yields another day.
    std::string refreshed_day;
    auto next_try = std::chrono::steady_clock::now();
    while (!stop.stop_requested()) {
        const auto day = today();
        if (day != refreshed_day && std::chrono::steady_clock::now() >= next_try) {
            try {
                if (refresh()) refreshed_day = day;
                else next_try = std::chrono::steady_clock::now() + kRetryAfterFailure;
            } catch (const std::exception& e) {
                log::error(std::string("tasas: no se pudieron guardar las tasas: ") + e.what());
                next_try = std::chrono::steady_clock::now() + kRetryAfterFailure;
            }
        }
        std::unique_lock lock(mutex_);
        // The predicate never holds, so this waits the full interval unless a stop is requested.
        wake_.wait_for(lock, stop, kDayCheckInterval, [] { return false; });
    }
}

}  // namespace negova::modules::tasa
