/*
 * Converts rates between JSON numbers and the integer ten-thousandths they are stored as. It also
 * builds the GET /tasa/ record from the observations in force, adding the dollar average when both
 * dollar rates exist.
 */
#include "modules/tasa/tasa_types.hpp"

#include <boost/json/object.hpp>

#include <algorithm>
#include <cmath>

namespace negova::modules::tasa {
namespace {

constexpr double kMaxRate = 1e9;

double as_rate(std::int64_t diezmilesimas) { return static_cast<double>(diezmilesimas) / 10000.0; }

}  // namespace

bool is_fuente(std::string_view fuente) {
    return std::find(std::begin(kFuentes), std::end(kFuentes), fuente) != std::end(kFuentes);
}

std::optional<std::int64_t> to_diezmilesimas(double rate) {
    // The 1e9 ceiling keeps rate × 10000 well inside int64 before rounding.
    if (!std::isfinite(rate) || rate <= 0 || rate > kMaxRate) return std::nullopt;
    const auto value = std::llround(rate * 10000.0);
    // A positive rate below 0.00005 rounds to 0 and is refused as well.
    if (value <= 0) return std::nullopt;
    return value;
}

boost::json::value record_json(const std::vector<Observation>& in_force) {
    boost::json::object record;
    const Observation* oficial = nullptr;
    const Observation* paralelo = nullptr;
    // A later observation of the same fuente overwrites both the earlier member and the pointer.
    for (const auto& o : in_force) {
        record[o.fuente] = boost::json::object{{"promedio", as_rate(o.diezmilesimas)}, {"fecha", o.publicado_en}};
        if (o.fuente == "oficial") oficial = &o;
        if (o.fuente == "paralelo") paralelo = &o;
    }
    if (record.empty()) return nullptr;
    if (oficial && paralelo) {
        // Halves of ten-thousandths round up, as every rate computed from two amounts does.
        const auto average = (oficial->diezmilesimas + paralelo->diezmilesimas + 1) / 2;
        record["promedio"] = boost::json::object{
            {"promedio", as_rate(average)},
            {"fecha", std::max(oficial->publicado_en, paralelo->publicado_en)},
        };
    }
    return record;
}

}  // namespace negova::modules::tasa
