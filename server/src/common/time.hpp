#pragma once
// Times are stored and sent in UTC as ISO 8601 text with a fixed width
// ("2024-05-01T12:34:56.789Z"), so text order is time order on both databases.
// Business days are counted in America/Caracas, which has kept UTC−4 without daylight
// saving since 2016; the offset is fixed here so no time-zone database is needed.

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace negova::common {

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

inline constexpr std::chrono::hours kCaracasOffset{-4};

struct TimeError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

/// The current instant, to the millisecond.
Instant now();

/// The current instant, as `format_utc` writes it.
std::string now_utc();

/// "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string format_utc(Instant instant);

/// Reads ISO 8601 date-time with a zone: "Z", "±HH:MM" or "±HHMM"; fractions of a second
/// beyond milliseconds are cut. Throws TimeError for text without a zone or an impossible date.
Instant parse_iso8601(std::string_view text);

/// The Caracas calendar day ("YYYY-MM-DD") that contains `instant`.
std::string business_day(Instant instant);

/// The UTC instants [start, end) of the Caracas day "YYYY-MM-DD"; throws TimeError on bad text.
std::pair<Instant, Instant> business_day_bounds(std::string_view day);

}  // namespace negova::common
