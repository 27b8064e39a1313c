/*
 * Picks the rate for a chosen key from a rate record's `promedio` figures. When that rate is not
 * known, it falls back through the other known rates, so some rate is answered whenever any is
 * known.
 */
#include "modules/tasa/rate_rule.hpp"

#include <array>
#include <cmath>

namespace negova::modules::tasa {
namespace {

// Anything missing, non-numeric, non-finite or not above 0 reads as 0, which means unknown.
double promedio_of(const boost::json::value& record, std::string_view member) {
    if (!record.is_object()) return 0;
    const auto* entry = record.as_object().if_contains(member);
    if (!entry || !entry->is_object()) return 0;
    const auto* value = entry->as_object().if_contains("promedio");
    if (!value || !value->is_number()) return 0;
    const double x = value->to_number<double>();
    return std::isfinite(x) && x > 0 ? x : 0;
}

}  // namespace

bool is_rate_key(std::string_view key) {
    return key == "oficial" || key == "paralelo" || key == "promedio" || key == "euro" || key == "personalizada";
}

double rate_in_force(const boost::json::value& record, std::string_view key, double custom) {
    if (!std::isfinite(custom) || custom < 0) custom = 0;
    if (key == "personalizada" && custom > 0) return custom;
    const double oficial = promedio_of(record, "oficial"), paralelo = promedio_of(record, "paralelo");
    double chosen = 0;
    if (key == "oficial") chosen = oficial;
    if (key == "paralelo") chosen = paralelo;
    if (key == "euro") chosen = promedio_of(record, "euro");
    // Oficial 36 and paralelo 40 give 38; with only paralelo 40 known, the result is 40.
    if (key == "promedio") chosen = oficial > 0 && paralelo > 0 ? (oficial + paralelo) / 2 : (oficial > 0 ? oficial : paralelo);
    if (chosen > 0) return chosen;
    // An unknown key, or a known key whose rate is missing, lands here. For example, key euro with
    // no euro but oficial 36 answers 36.
    const std::array fallbacks{oficial, promedio_of(record, "promedio"), paralelo, promedio_of(record, "euro"), custom};
    for (const double x : fallbacks) {
        if (x > 0) return x;
    }
    return 0;
}

}  // namespace negova::modules::tasa
