/*
 * Reads the current official dollar rate and two historical series from the public exchange-rate
 * service and turns them into Observation records. fetch requires the official rate first, then
 * appends whatever valid dollar and euro series entries can be read, and appends the current
 * official rate last. get_json turns transport, status and parse failures into SourceError.
 * read_series swallows those errors, so a missing series only costs history. Invalid entries are
 * dropped one by one instead of failing the batch.
 */
#include "modules/tasa/rate_source.hpp"

#include "common/time.hpp"
#include "http/http_client.hpp"
#include "http/log.hpp"

#include <boost/json/parse.hpp>

namespace negova::modules::tasa {
namespace {

namespace json = boost::json;

json::value get_json(const std::string& url, std::chrono::milliseconds timeout) {
    http::FetchResult answer;
    try {
        answer = http::fetch_get(url, timeout);
    } catch (const http::FetchError& e) {
        throw SourceError(e.what());
    }
    // Any status other than 200 counts as a failure, including other 2xx answers. The message
    // carries the URL and the status for the log.
    if (answer.status != 200) throw SourceError(url + " respondió " + std::to_string(answer.status));
    boost::system::error_code ec;
    auto value = json::parse(answer.body, ec);
    if (ec) throw SourceError(url + " no respondió JSON: " + ec.message());
    return value;
}

// Integer and floating JSON numbers both convert to double. A missing key or another JSON type
// gives nullopt instead of throwing.
std::optional<double> number_at(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->to_number<double>();
}

std::optional<std::string> text_at(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    return std::string(v->get_string());
}

/// A series entry {fecha: "YYYY-MM-DD", fuente, promedio}; entries that are not valid are skipped.
std::optional<Observation> series_entry(const json::value& entry, std::string_view fuente_as) {
    if (!entry.is_object()) return std::nullopt;
    const auto& o = entry.get_object();
    const auto fecha = text_at(o, "fecha");
    const auto rate = number_at(o, "promedio");
    if (!fecha || !rate) return std::nullopt;
    const auto diezmilesimas = to_diezmilesimas(*rate);
    if (!diezmilesimas) return std::nullopt;
    try {
        // Only the first 10 characters are kept, so a full timestamp collapses to its day. Any
        // TimeError raised for that day drops the entry. The publication time becomes the start of
        // that business day.
        const auto day = fecha->substr(0, 10);
        return Observation{std::string(fuente_as), day, *diezmilesimas,
                           common::format_utc(common::business_day_bounds(day).first)};
    } catch (const common::TimeError&) {
        return std::nullopt;
    }
}

void read_series(const std::string& url, std::chrono::milliseconds timeout, bool euros,
                 std::vector<Observation>& out) {
    json::value series;
    try {
        series = get_json(url, timeout);
    } catch (const SourceError& e) {
        // The series only feed history; the official rate alone is a good refresh.
        log::warn(std::string("tasas: sin serie histórica: ") + e.what());
        return;
    }
    // A body that parsed but is not an array yields no entries, without a warning.
    if (!series.is_array()) return;
    for (const auto& entry : series.get_array()) {
        const auto* fuente = entry.is_object() ? entry.get_object().if_contains("fuente") : nullptr;
        if (!fuente || !fuente->is_string()) continue;
        const std::string_view name = fuente->get_string();
        // The euro series keeps only its 'oficial' entries and files them under the source 'euro'.
        // The dollar series keeps 'oficial' and 'paralelo' under their own names. Entries whose
        // fuente is missing or is not a string are skipped.
        if (euros && name != "oficial") continue;
        if (!euros && name != "oficial" && name != "paralelo") continue;
        if (auto o = series_entry(entry, euros ? "euro" : name)) out.push_back(std::move(*o));
    }
}

}  // namespace

PublicRateSource::PublicRateSource(std::string base_url, std::chrono::milliseconds timeout)
    : base_url_(std::move(base_url)), timeout_(timeout) {
    while (!base_url_.empty() && base_url_.back() == '/') base_url_.pop_back();
}

std::vector<Observation> PublicRateSource::fetch() {
    const auto official = get_json(base_url_ + "/v1/dolares/oficial", timeout_);
    if (!official.is_object()) throw SourceError("la tasa oficial no es un objeto JSON");
    const auto rate = number_at(official.get_object(), "promedio");
    const auto diezmilesimas = rate ? to_diezmilesimas(*rate) : std::nullopt;
    if (!diezmilesimas) throw SourceError("la tasa oficial no trae un promedio mayor que 0");

    auto published = common::now_utc();
    // The service's own update stamp is normalized by parsing and re-formatting it. When it is
    // absent or cannot be parsed, the fetch time is used instead. That choice also decides the
    // business day of the official observation.
    if (const auto stamp = text_at(official.get_object(), "fechaActualizacion")) {
        try {
            published = common::format_utc(common::parse_iso8601(*stamp));
        } catch (const common::TimeError&) {
            log::warn("tasas: fechaActualizacion no válida, se usa la hora actual: " + *stamp);
        }
    }
    std::vector<Observation> out;
    read_series(base_url_ + "/v1/historicos/dolares", timeout_, false, out);
    read_series(base_url_ + "/v1/historicos/euros", timeout_, true, out);
    // The current official rate goes last so it wins over a series entry of the same day.
    out.push_back({"oficial", common::business_day(common::parse_iso8601(published)), *diezmilesimas, published});
    return out;
}

}  // namespace negova::modules::tasa
