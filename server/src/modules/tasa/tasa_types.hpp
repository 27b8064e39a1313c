#pragma once
// The exchange-rate record: the dollar (BCV and market) and euro rates in bolívares, each
// with the instant it was published. Rates are kept as ten-thousandths (4 decimals).

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::tasa {

/// The rate sources the service keeps: "oficial", "paralelo", "euro".
inline constexpr std::string_view kFuentes[] = {"oficial", "paralelo", "euro"};

bool is_fuente(std::string_view fuente);

/// One published rate: in force from the Caracas day `fecha`.
struct Observation {
    std::string fuente;
    std::string fecha;         // "YYYY-MM-DD"
    std::int64_t diezmilesimas;  // Bs per unit × 10 000
    std::string publicado_en;  // UTC, common::format_utc
};

/// Rates arrive as JSON numbers; 0, negatives, NaN and absurd values are not rates.
std::optional<std::int64_t> to_diezmilesimas(double rate);

/// The `data` of GET /tasa/: one member per source present, and `promedio` (the average of
/// the two dollar rates) when both exist. Null when there is no rate at all.
boost::json::value record_json(const std::vector<Observation>& in_force);

}  // namespace negova::modules::tasa
