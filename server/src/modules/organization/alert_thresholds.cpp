/*
 * Turns whatever JSON a client or a stored record holds for the alert minimum M and the critical
 * level C into a usable pair. rounded parses a number or numeric text and rounds it, and clamped
 * supplies the fallback and bounds the result. clamp_thresholds bounds C against the already
 * clamped M, so M has to be computed first. stored_thresholds and merged_thresholds only choose
 * which JSON values go in, and thresholds_json writes the pair back out.
 */
#include "modules/organization/alert_thresholds.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace negova::modules::organization {
namespace {

namespace json = boost::json;

// The value rounded half up as the screen's Math.round does; nothing when it is not a finite number.
std::optional<double> rounded(const json::value& v) {
    // NAN is not finite, so any value that is neither a number nor a string (null, bool, array,
    // object) reaches the nullopt below.
    double x = NAN;
    if (v.is_number()) {
        x = v.to_number<double>();
    } else if (v.is_string()) {
        const auto& s = v.get_string();
        // from_chars must consume the whole text: "12" parses, but "12abc" or " 12" fails.
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), x);
        if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    }
    if (!std::isfinite(x)) return std::nullopt;
    // Rounds half up: 7.5 becomes 8, 2.4 becomes 2, and -2.5 becomes -2.
    return std::floor(x + 0.5);
}

// The fallback is clamped too: the default 3 must stay below a small M.
std::int64_t clamped(const json::value& v, std::int64_t low, std::int64_t high, std::int64_t fallback) {
    const double x = rounded(v).value_or(static_cast<double>(fallback));
    // The clamp happens in double before the cast, so a huge input such as 1e300 is already within
    // the int64 range when converted.
    return static_cast<std::int64_t>(std::clamp(x, static_cast<double>(low), static_cast<double>(high)));
}

const json::value& member_or_null(const json::object& o, std::string_view key) {
    // A static null keeps the returned reference valid after the call, and a null value then takes
    // the default in rounded.
    static const json::value null_value;
    const auto* v = o.if_contains(key);
    return v ? *v : null_value;
}

}  // namespace

AlertThresholds clamp_thresholds(const json::value& alerta_defecto, const json::value& critico) {
    AlertThresholds t;
    t.alerta_defecto = clamped(alerta_defecto, 1, kMaxAlertMinimum, kDefaultAlertMinimum);
    // The upper bound is M − 1 but never below 1. M = 5 with C = 9 gives 4, and M = 1 gives a
    // bound of 1, so C = 1.
    t.critico = clamped(critico, 1, std::max<std::int64_t>(1, t.alerta_defecto - 1), kDefaultCriticalLevel);
    return t;
}

AlertThresholds stored_thresholds(const json::object& org_doc) {
    const auto* stored = org_doc.if_contains(kThresholdsMember);
    // A record with no member, or with one that is not an object, gets the defaults 10 and 3.
    if (!stored || !stored->is_object()) return {};
    const auto& o = stored->get_object();
    return clamp_thresholds(member_or_null(o, "alerta_defecto"), member_or_null(o, "critico"));
}

AlertThresholds merged_thresholds(const AlertThresholds& current, const json::object& body) {
    const auto pick = [&](std::string_view key, std::int64_t kept) {
        const auto* sent = body.if_contains(key);
        // A member that is sent replaces the kept value, and if it is invalid it falls back to the
        // default. A member left out goes back in as its current number and is clamped against the
        // new M.
        return sent ? *sent : json::value(kept);
    };
    return clamp_thresholds(pick("alerta_defecto", current.alerta_defecto), pick("critico", current.critico));
}

json::object thresholds_json(const AlertThresholds& t) {
    return {{"alerta_defecto", t.alerta_defecto}, {"critico", t.critico}};
}

}  // namespace negova::modules::organization
