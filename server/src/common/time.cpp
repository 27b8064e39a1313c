/*
 * Parses and formats timestamps as millisecond system_clock instants. parse_iso8601 moves a cursor
 * `pos` through the text with read_digits and expect. It requires a date, 'T', hours and minutes,
 * optional seconds and fraction, and an explicit zone, and throws TimeError otherwise. format_utc
 * writes one fixed UTC form. business_day and business_day_bounds shift by kCaracasOffset to map
 * between instants and local calendar days.
 */
#include "common/time.hpp"

#include <charconv>
#include <cstdio>

namespace negova::common {
namespace {

using namespace std::chrono;

// Reads exactly `width` digits at `pos`; advances `pos`.
int read_digits(std::string_view text, std::size_t& pos, std::size_t width) {
    // A short text is refused before any character past its end is read.
    if (pos + width > text.size()) throw TimeError("fecha incompleta");
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') throw TimeError("fecha con caracteres no válidos");
        value = value * 10 + (c - '0');
    }
    pos += width;
    return value;
}

void expect(std::string_view text, std::size_t& pos, char wanted) {
    if (pos >= text.size() || text[pos] != wanted) throw TimeError("fecha con formato no válido");
    ++pos;
}

year_month_day read_date(std::string_view text, std::size_t& pos) {
    const int y = read_digits(text, pos, 4);
    expect(text, pos, '-');
    const int m = read_digits(text, pos, 2);
    expect(text, pos, '-');
    const int d = read_digits(text, pos, 2);
    // Four digits limit the year to 0–9999; ok() then rejects dates such as month 13 or February
    // 30.
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) throw TimeError("fecha inexistente");
    return date;
}

std::string format_day(year_month_day date) {
    char out[16];
    // Zero-padded to "YYYY-MM-DD", which fits the 16-byte buffer for any four-digit year.
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return out;
}

}  // namespace

Instant now() { return time_point_cast<milliseconds>(system_clock::now()); }

std::string now_utc() { return format_utc(now()); }

std::string format_utc(Instant instant) {
    // floor, unlike truncation, keeps the day start at or before the instant even before 1970, so
    // the time of day is never negative.
    const auto day_start = floor<days>(instant);
    const year_month_day date{day_start};
    const hh_mm_ss<milliseconds> clock{instant - day_start};
    char out[32];
    std::snprintf(out, sizeof out, "%sT%02d:%02d:%02d.%03dZ", format_day(date).c_str(),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return out;
}

Instant parse_iso8601(std::string_view text) {
    std::size_t pos = 0;
    const auto date = read_date(text, pos);
    expect(text, pos, 'T');
    const int h = read_digits(text, pos, 2);
    expect(text, pos, ':');
    const int min = read_digits(text, pos, 2);
    int sec = 0;
    int millis = 0;
    // Seconds are optional, so "2024-01-01T10:30Z" reads as 10:30:00.
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        sec = read_digits(text, pos, 2);
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            // Fraction digits weigh 100, 10 and 1 ms. From the fourth digit on, the weight is 0,
            // so ".1239" reads as 123 ms: extra digits are read but dropped.
            int scale = 100;
            const std::size_t first = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                millis += (text[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == first) throw TimeError("fracción de segundo vacía");
        }
    }
    // 24:00 and leap seconds are refused rather than guessed at.
    if (h > 23 || min > 59 || sec > 59) throw TimeError("hora inexistente");

    minutes offset{0};
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        const int oh = read_digits(text, pos, 2);
        // The colon in the offset is optional, so +0400 and +04:00 both parse.
        if (pos < text.size() && text[pos] == ':') ++pos;
        const int om = read_digits(text, pos, 2);
        if (oh > 23 || om > 59) throw TimeError("zona horaria no válida");
        // "-04:00" gives −240 minutes, and 08:00 local then becomes 12:00 UTC when the offset is
        // subtracted below.
        offset = sign * (hours{oh} + minutes{om});
    } else {
        throw TimeError("la fecha debe indicar la zona horaria");
    }
    // Anything after the zone, even a space, is refused.
    if (pos != text.size()) throw TimeError("fecha con caracteres sobrantes");

    const auto local = sys_days{date} + hours{h} + minutes{min} + seconds{sec} + milliseconds{millis};
    return local - offset;
}

std::string business_day(Instant instant) {
    // The offset is added before flooring, so the day is counted from local midnight rather than
    // UTC midnight.
    return format_day(year_month_day{floor<days>(instant + kCaracasOffset)});
}

std::pair<Instant, Instant> business_day_bounds(std::string_view day) {
    std::size_t pos = 0;
    const auto date = read_date(day, pos);
    if (pos != day.size()) throw TimeError("fecha con caracteres sobrantes");
    // `start` is local midnight expressed as an instant; the end is exactly one day later and is
    // excluded.
    const Instant start = sys_days{date} - kCaracasOffset;
    return {start, start + days{1}};
}

}  // namespace negova::common
