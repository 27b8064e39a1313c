/*
 * Keeps each organization's bolívar prices derived from its dollar prices, both on demand and on a
 * schedule. The schedule lives in one auto_precios row per organization. Every path loads that
 * row, calls reprice inside a single write transaction and saves the row back, so the price
 * rewrite and the bookkeeping commit together. reprice resolves the rate and checks the warehouse
 * before it touches any row, then rewrites product columns and the JSON documents of packs and
 * variants with integer SQL arithmetic. update_prices is held to one run per kManualRepricingWait;
 * trigger is not held. run_due claims each due turn with a conditional update before it reprices.
 */
#include "modules/tasa/repricing.hpp"

#include "common/money.hpp"
#include "common/validation.hpp"
#include "db/collection.hpp"
#include "http/errors.hpp"
#include "http/log.hpp"
#include "modules/productos/inventory_totals.hpp"
#include "modules/productos/productos_repo.hpp"
#include "modules/productos/productos_service.hpp"
#include "modules/tasa/rate_rule.hpp"
#include "modules/tasa/tasa_service.hpp"
#include "modules/ventas/ventas_config.hpp"

#include <algorithm>
#include <array>

namespace negova::modules::tasa {
namespace {

namespace json = boost::json;
using common::ValidationError;
using http::ApiError;
using http::Errc;

// These are the only frequencies, in minutes, that save_settings accepts: 1, 6, 12 and 24 hours.
// 60 is also AutoSync's default.
constexpr std::array kFrequencies{60, 360, 720, 1440};
// A rate above 100 million bolívares per dollar is a typing error, and keeps the SQL below exact.
constexpr std::int64_t kMaxRateUnits = 100'000'000 * common::kRateScale;
// Largest bolívar amount in cents (common::kMaxAmount).
constexpr std::int64_t kMaxBsCents = 1'000'000'000'000'000;

// An in-memory copy of an organization's auto_precios row. load returns these defaults when the
// organization has no row, so a never-configured organization is off and would reprice every
// warehouse at the official rate.
struct AutoSync {
    bool enabled = false;
    std::string warehouse_id = "all";
    std::string tasa = "oficial";
    std::int64_t frequency = 60;
    std::string last_sync, next_sync, last_manual_test, last_price_update;  // empty: never
};

// save stores empty timestamps as NULL, and this shows them as JSON null, so clients never see an
// empty string.
json::value time_or_null(const std::string& at) { return at.empty() ? json::value(nullptr) : json::value(at); }
// The field order must match the SELECT list. enabled is stored as 0/1, and any non-zero value
// reads as on.
AutoSync load(db::Tx& tx, std::string_view org_id) {
    const auto r = tx.query("SELECT enabled, warehouse_id, tasa, frequency, last_sync, next_sync, last_manual_test,"
                            " last_price_update FROM auto_precios WHERE org_id = $1",
                            {std::string(org_id)});
    if (r.empty()) return {};
    const auto& row = r.rows.front();
    return {row.integer(0) != 0, row.text(1), row.text(2), row.integer(3),
            row.text(4),         row.text(5), row.text(6), row.text(7)};
}

// Upserts the whole row, so every field of s is written back, including fields the caller left
// unchanged.
void save(db::Tx& tx, std::string_view org_id, const AutoSync& s) {
    tx.execute("INSERT INTO auto_precios (org_id, enabled, warehouse_id, tasa, frequency, last_sync, next_sync,"
               " last_manual_test, last_price_update) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"
               " ON CONFLICT (org_id) DO UPDATE SET enabled = excluded.enabled, warehouse_id = excluded.warehouse_id,"
               " tasa = excluded.tasa, frequency = excluded.frequency, last_sync = excluded.last_sync,"
               " next_sync = excluded.next_sync, last_manual_test = excluded.last_manual_test,"
               " last_price_update = excluded.last_price_update",
               {std::string(org_id), std::int64_t{s.enabled ? 1 : 0}, s.warehouse_id, s.tasa, s.frequency,
                db::text_or_null(s.last_sync), db::text_or_null(s.next_sync), db::text_or_null(s.last_manual_test),
                db::text_or_null(s.last_price_update)});
}

json::object config_json(const AutoSync& s) {
    return {{"config",
             json::object{{"enabled", s.enabled},
                          {"warehouse_id", s.warehouse_id},
                          {"tasa", s.tasa},
                          {"frequency", s.frequency},
                          {"last_sync", time_or_null(s.last_sync)},
                          {"next_sync", time_or_null(s.next_sync)},
                          {"last_manual_test", time_or_null(s.last_manual_test)},
                          {"last_price_update", time_or_null(s.last_price_update)}}}};
}

// The custom rate is read from the sales configuration under tasa_personalizada.valor. A missing
// object, a missing valor or a non-numeric value gives 0. With 0, the rule tests expect
// rate_in_force to fall back to the official rate.
double custom_rate(db::Tx& tx, std::string_view org_id) {
    const auto config = ventas::sales_config(tx, org_id);
    const auto* custom = config.at("tasa_personalizada").if_object();
    const auto* valor = custom ? custom->if_contains("valor") : nullptr;
    return valor && valor->is_number() ? valor->to_number<double>() : 0;
}

struct Run {
    std::int64_t updated = 0;
    double rate = 0;
};

// The rate is resolved and the warehouse checked before any row changes, so a refusal leaves the
// transaction clean.
Run reprice(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id, std::string_view key,
            const json::value& record, std::string_view at) {
    if (!is_rate_key(key)) throw ValidationError("tasa", "Selecciona una tasa válida");
    const double rate = rate_in_force(record, key, custom_rate(tx, org_id));
    // The rate is converted to integer rate units. A zero, negative or unresolved rate, or one
    // above kMaxRateUnits, is refused with 422 before anything is written.
    const auto units = rate > 0 ? common::to_rate_units(rate) : 0;
    if (units <= 0 || units > kMaxRateUnits) {
        throw ApiError(Errc::invalid_input, "No se pudo resolver la tasa seleccionada. Intenta refrescar la página.",
                       json::object{{"field", "tasa"}});
    }
    // An empty id is treated like 'all'. A named warehouse must exist within this organization,
    // otherwise the call fails with 404.
    const bool every = warehouse_id.empty() || warehouse_id == "all";
    if (!every && !productos::repo::warehouse_exists(tx, org_id, warehouse_id)) {
        throw ApiError(Errc::not_found, "Almacén no encontrado");
    }

    // Half up to cents without overflow: split the dollar cents at the rate's scale. Prices whose
    // bolívar price would pass the largest amount are left alone.
    const std::string bs = "((precio_usd_cents / 10000) * $2 + ((precio_usd_cents % 10000) * $2 + 5000) / 10000)";
    // in_range caps the whole-dollar quotient at $3 = kMaxBsCents / units, so the first term of bs
    // never exceeds kMaxBsCents. The remainder product is below 10000 × kMaxRateUnits, which the
    // rate cap keeps exact. Negative dollar prices are skipped.
    const std::string in_range = "precio_usd_cents >= 0 AND precio_usd_cents / 10000 <= $3";
    const std::string products = "org_id = $1 AND deleted_at IS NULL AND ($4 = 'all' OR warehouse_id = $4)";
    // The same integer expression feeds the JSON documents of packs and variants. On PostgreSQL
    // the numeric quotient is rounded to two decimals before it goes into jsonb. On the other
    // engine the cents divided by 100.0 are stored directly.
    const std::string doc_bs = tx.kind() == db::Kind::postgresql
                                   ? "jsonb_set(doc, '{precio_bs}', to_jsonb(round(" + bs + "::numeric / 100, 2)))"
                                   : "json_set(doc, '$.precio_bs', " + bs + " / 100.0)";
    // These parameters are shared by every statement: $1 is the organization, $2 the rate units,
    // $3 the largest whole-dollar quotient allowed, and $4 the warehouse or 'all'. Only the
    // products UPDATE also gets $5, the timestamp.
    std::vector<db::Value> params{std::string(org_id), units, kMaxBsCents / units,
                                  std::string(every ? "all" : warehouse_id)};

    Run run{0, rate};
    auto with_time = params;
    with_time.emplace_back(std::string(at));
    // Worked example from the tests: 123 dollar cents at 36.5, taken at the 10000 scale the SQL
    // divides by, is 365000 units. The quotient term is 0, and the remainder term is (123 × 365000
    // + 5000) / 10000 = 4490. So precio_bs_cents becomes 4490, which is 44.895 rounded half up.
    run.updated = tx.execute("UPDATE productos SET precio_bs_cents = " + bs + ", updated_at = $5 WHERE " + products +
                                 " AND " + in_range,
                             with_time);
    // Rewrites doc.precio_bs of child rows whose own precio_usd_cents is in range. It only touches
    // children of live products in the chosen warehouse and returns the number of affected rows.
    const auto children = [&](std::string_view table, std::string_view which) {
        return tx.execute("UPDATE " + std::string(table) + " SET doc = " + doc_bs + " WHERE org_id = $1 AND " +
                              in_range + std::string(which) + " AND producto_id IN (SELECT _id FROM productos WHERE " +
                              products + ")",
                          params);
    };
    // Only products and non-base packs count toward productos_actualizados. The base pack and the
    // variants are updated but not counted, so one product with one extra pack reports 2.
    run.updated += children("producto_presentaciones", " AND id <> 'unidad'");
    children("producto_presentaciones", " AND id = 'unidad'");  // the base pack mirrors the product
    children("producto_variantes", "");
    productos::touch_inventory(tx, org_id);
    return run;
}

json::value current_record(Context& ctx) { return ctx.tasa ? ctx.tasa->current() : json::value(nullptr); }

std::string later(common::Instant from, std::chrono::minutes by) { return common::format_utc(from + by); }

}  // namespace

// The rate record is read before the transaction opens, so the whole run works from one snapshot
// of the rates.
json::object Repricing::update_prices(const http::Actor& actor, std::string_view key, std::string_view warehouse_id,
                                      common::Instant now) {
    const auto& org_id = productos::writing_org(actor);
    const auto record = current_record(ctx_);
    const auto at = common::format_utc(now);
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto s = load(tx, org_id);
        // The wait runs from the last manual update. trigger and run_due never set
        // last_price_update, so they neither start the wait nor respect it.
        if (!s.last_price_update.empty()) {
            const auto available = common::parse_iso8601(s.last_price_update) + kManualRepricingWait;
            if (now < available) {
                // The cast truncates and the added minute rounds up. For example, 5 hours after
                // the last update, 60 minutes are left, 61 are reported, and the message reads "1h
                // 1m".
                const auto left = std::chrono::duration_cast<std::chrono::minutes>(available - now) + std::chrono::minutes(1);
                throw ApiError(Errc::too_many_requests,
                               "Ya actualizaste los precios hace poco. Podrás hacerlo de nuevo en " +
                                   std::to_string(left.count() / 60) + "h " + std::to_string(left.count() % 60) + "m.",
                               json::object{{"reason", "espera"}, {"disponible_en", common::format_utc(available)}});
            }
        }
        // Any refusal from reprice throws before last_price_update is set, so a refused attempt
        // does not restart the wait.
        const auto run = reprice(tx, org_id, warehouse_id, key, record, at);
        s.last_price_update = at;
        save(tx, org_id, s);
        return json::object{{"productos_actualizados", run.updated},
                            {"tasa_aplicada", run.rate},
                            {"last_price_update", at}};
    });
}

json::object Repricing::settings(const http::Actor& actor) {
    const auto& org_id = productos::writing_org(actor);
    return ctx_.db.read_value([&](db::Tx& tx) { return config_json(load(tx, org_id)); });
}

// Each member is optional, and null means unchanged. was_enabled and old_frequency are captured
// before the body is applied, so the schedule is recomputed only when it needs to be.
json::object Repricing::save_settings(const http::Actor& actor, const json::object& body, common::Instant now) {
    const auto& org_id = productos::writing_org(actor);
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto s = load(tx, org_id);
        const bool was_enabled = s.enabled;
        const auto old_frequency = s.frequency;
        if (const auto* v = body.if_contains("enabled"); v && !v->is_null()) {
            if (!v->is_bool()) throw ValidationError("enabled", "Debe ser verdadero o falso");
            s.enabled = v->get_bool();
        }
        if (const auto* v = body.if_contains("warehouse_id"); v && !v->is_null()) {
            const auto* text = v->if_string();
            // A non-string warehouse_id becomes an empty id and goes through the same existence
            // check. Only 'all' skips that check.
            const std::string id = text ? std::string(*text) : "";
            if (id != "all" && !productos::repo::warehouse_exists(tx, org_id, id)) {
                throw ValidationError("warehouse_id", "Almacén no encontrado");
            }
            s.warehouse_id = id;
        }
        if (const auto* v = body.if_contains("tasa"); v && !v->is_null()) {
            if (!v->is_string() || !is_rate_key(v->get_string())) throw ValidationError("tasa", "Selecciona una tasa válida");
            s.tasa = std::string(v->get_string());
        }
        if (const auto* v = body.if_contains("frequency"); v && !v->is_null()) {
            // A non-number becomes -1 so that it fails the lookup. A JSON number is compared as a
            // double, so 360 and 360.0 both pass while 90 does not.
            const auto minutes = v->is_number() ? v->to_number<double>() : -1;
            if (std::find(kFrequencies.begin(), kFrequencies.end(), minutes) == kFrequencies.end()) {
                throw ValidationError("frequency", "Elige una frecuencia de 6, 12 o 24 horas");
            }
            s.frequency = static_cast<std::int64_t>(minutes);
        }
        // Turning the schedule off clears next_sync, which keeps run_due from selecting the
        // organization. Switching on, changing the frequency, or being on with no scheduled turn
        // sets next_sync to now plus the frequency. Any other save leaves a pending turn as it is.
        if (!s.enabled) {
            s.next_sync.clear();
        } else if (!was_enabled || old_frequency != s.frequency || s.next_sync.empty()) {
            s.next_sync = later(now, std::chrono::minutes(s.frequency));
        }
        save(tx, org_id, s);
        return config_json(s);
    });
}

// Reprices with the saved warehouse and rate whether or not the schedule is enabled, and the
// manual wait does not apply. It records both last_manual_test and last_sync, and moves next_sync
// only while the schedule is on.
json::object Repricing::trigger(const http::Actor& actor, common::Instant now) {
    const auto& org_id = productos::writing_org(actor);
    const auto record = current_record(ctx_);
    const auto at = common::format_utc(now);
    return ctx_.db.write_value([&](db::Tx& tx) {
        auto s = load(tx, org_id);
        const auto run = reprice(tx, org_id, s.warehouse_id, s.tasa, record, at);
        s.last_manual_test = s.last_sync = at;
        if (s.enabled) s.next_sync = later(now, std::chrono::minutes(s.frequency));
        save(tx, org_id, s);
        return json::object{{"productos_actualizados", run.updated},
                            {"tasa_aplicada", run.rate},
                            {"last_manual_test", at}};
    });
}

std::size_t Repricing::run_due(common::Instant now) {
    const auto at = common::format_utc(now);
    // The work runs in two phases. First, a read transaction lists the due organizations together
    // with the exact next_sync value each is due for. Then each organization gets its own write
    // transaction, so one failure does not block the others.
    const auto due = ctx_.db.read_value([&](db::Tx& tx) {
        std::vector<std::pair<std::string, std::string>> out;  // organization, the turn it is due for
        for (const auto& r : tx.query("SELECT org_id, next_sync FROM auto_precios"
                                      " WHERE enabled = 1 AND next_sync IS NOT NULL AND next_sync <= $1",
                                      {at}).rows) {
            out.emplace_back(r.text(0), r.text(1));
        }
        return out;
    });
    if (due.empty()) return 0;
    // One rate snapshot serves every organization in this call.
    const auto record = current_record(ctx_);
    std::size_t ran = 0;
    for (const auto& [org_id, turn] : due) {
        try {
            ctx_.db.write([&](db::Tx& tx) {
                auto s = load(tx, org_id);
                // From now rather than from the missed turn: after a stop, one run, not a burst.
                const auto next = later(now, std::chrono::minutes(s.frequency));
                // The claim only succeeds while next_sync still equals the turn read earlier and
                // the schedule is still on. A concurrent run, a settings change or a disable in
                // between makes it update nothing.
                const auto claimed = tx.execute(
                    "UPDATE auto_precios SET next_sync = $3, last_sync = $4 WHERE org_id = $1 AND next_sync = $2"
                    " AND enabled = 1",
                    {org_id, turn, next, at});
                if (claimed == 0) return;  // another process took this turn
                // Refusals from reprice are logged and swallowed so the claim still commits: the
                // turn is spent and the next one stays scheduled, instead of being retried on
                // every call. Only runs that succeed are counted.
                try {
                    reprice(tx, org_id, s.warehouse_id, s.tasa, record, at);
                    ++ran;
                } catch (const ApiError& e) {
                    log::warn("re-precio automático de " + org_id + " omitido: " + e.what());
                } catch (const ValidationError& e) {
                    log::warn("re-precio automático de " + org_id + " omitido: " + e.what());
                }
            });
        } catch (const std::exception& e) {
            log::error("re-precio automático de " + org_id + " falló: " + e.what());
        }
    }
    return ran;
}

}  // namespace negova::modules::tasa
