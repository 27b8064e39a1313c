/*
 * Persists rate observations and manual-refresh markers, and reads back the rate in force for each
 * source on a given day. Observations are keyed by source and day, so saving replaces that day's
 * value instead of adding a second one. A manual value survives later fetched ones.
 */
#include "modules/tasa/tasa_repo.hpp"

#include "common/time.hpp"

namespace negova::modules::tasa {
namespace {

// On conflict, the WHERE clause keeps an existing row whose origen is not 'servicio' unless the
// incoming one is 'manual'. So a fetched value never overwrites a manual one, while a manual value
// overwrites either kind.
constexpr std::string_view kUpsert =
    "INSERT INTO tasas (fuente, fecha, diezmilesimas, publicado_en, origen, updated_at)"
    " VALUES ($1, $2, $3, $4, $5, $6)"
    " ON CONFLICT (fuente, fecha) DO UPDATE SET diezmilesimas = excluded.diezmilesimas,"
    " publicado_en = excluded.publicado_en, origen = excluded.origen, updated_at = excluded.updated_at"
    " WHERE tasas.origen = 'servicio' OR excluded.origen = 'manual'";

// Days compare as YYYY-MM-DD text. For each source, the latest day not after $1 is chosen. Because
// (fuente, fecha) is the conflict key, that gives one row per source.
constexpr std::string_view kInForce =
    "SELECT fuente, fecha, diezmilesimas, publicado_en FROM tasas t"
    " WHERE fecha = (SELECT MAX(fecha) FROM tasas u WHERE u.fuente = t.fuente AND u.fecha <= $1)"
    " ORDER BY fuente";

}  // namespace

void save_observations(db::Tx& tx, const std::vector<Observation>& observations, std::string_view origen) {
    const auto now = common::now_utc();
    // Rows are saved in order with one shared timestamp. A later observation for the same source
    // and day overwrites an earlier one in the same call, which is why fetch places the official
    // rate last.
    for (const auto& o : observations) {
        tx.execute(kUpsert, {o.fuente, o.fecha, o.diezmilesimas, o.publicado_en, std::string(origen), now});
    }
}

std::vector<Observation> in_force_on(db::Tx& tx, std::string_view day) {
    std::vector<Observation> out;
    for (const auto& row : tx.query(kInForce, {std::string(day)}).rows) {
        out.push_back({row.text(0), row.text(1), row.integer(2), row.text(3)});
    }
    return out;
}

bool refreshed_on(db::Tx& tx, std::string_view alcance, std::string_view day) {
    return !tx.query("SELECT 1 FROM tasa_refrescos WHERE alcance = $1 AND dia = $2",
                     {std::string(alcance), std::string(day)})
                .empty();
}

void claim_refresh(db::Tx& tx, std::string_view alcance, std::string_view day) {
    tx.execute(
        "INSERT INTO tasa_refrescos (alcance, dia, created_at) VALUES ($1, $2, $3)"
        " ON CONFLICT (alcance, dia) DO NOTHING",
        {std::string(alcance), std::string(day), common::now_utc()});
}

}  // namespace negova::modules::tasa
