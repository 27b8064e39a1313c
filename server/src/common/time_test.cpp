/*
 * Checks the time helpers through round trips. Each parsed instant is written back with format_utc
 * and compared as text, so every case covers the parser, the fixed-width writer and the fixed
 * Caracas offset together.
 */
#include "common/time.hpp"

#include <gtest/gtest.h>

namespace negova::common {
namespace {

TEST(Time, ParsesIsoTextWithAZoneToTheSameInstant) {
    // An offset is subtracted to reach UTC: 08:34-04:00 is 12:34Z, and 20:00+0800 is 12:00Z. The
    // fraction .7891234 is cut to .789, not rounded. The 1969 case keeps its milliseconds before
    // the epoch.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-05-01T12:34:56.789Z", "2024-05-01T12:34:56.789Z"},
        {"2024-05-01T12:34:56Z", "2024-05-01T12:34:56.000Z"},
        {"2024-05-01T12:34Z", "2024-05-01T12:34:00.000Z"},
        {"2024-05-01T08:34:56.7891234-04:00", "2024-05-01T12:34:56.789Z"},
        {"2024-05-01T20:00:00+0800", "2024-05-01T12:00:00.000Z"},
        {"2024-12-31T22:00:00-04:00", "2025-01-01T02:00:00.000Z"},
        {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00.000Z"},
        {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& [text, utc] : cases) EXPECT_EQ(format_utc(parse_iso8601(text)), utc) << text;
}

TEST(Time, RefusesTextWithoutAZoneOrWithImpossibleParts) {
    // Each text breaks one rule. For example, 2023 is not a leap year, seconds stop at 59, an
    // offset needs minutes and hours below 24, and every field needs its leading zeros.
    const char* refused[] = {
        "2024-05-01T12:34:56",  "2024-05-01",           "2024-02-30T00:00:00Z", "2023-02-29T00:00:00Z",
        "2024-13-01T00:00:00Z", "2024-05-01T24:00:00Z", "2024-05-01T12:60:00Z", "2024-05-01T12:00:60Z",
        "2024-05-01 12:00:00Z", "2024-05-01T12:00:00.Z", "2024-05-01T12:00:00Zx", "2024-05-01T12:00:00+25:00",
        "",                      "mañana",               "2024-5-1T12:00:00Z",   "2024-05-01T12:00:00+04",
    };
    for (const char* text : refused) EXPECT_THROW(parse_iso8601(text), TimeError) << text;
}

TEST(Time, TheBusinessDayIsTheCaracasDateAtTheMidnightEdges) {
    // The Caracas date changes at 04:00Z, so 03:59:59.999Z still belongs to the previous day.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-05-02T03:59:59.999Z", "2024-05-01"},  // 23:59:59.999 in Caracas
        {"2024-05-02T04:00:00.000Z", "2024-05-02"},  // midnight in Caracas
        {"2024-05-01T23:30:00Z", "2024-05-01"},
        {"2025-01-01T03:00:00Z", "2024-12-31"},      // still the old year in Caracas
        {"2025-01-01T04:00:00Z", "2025-01-01"},
        {"2024-03-01T02:00:00Z", "2024-02-29"},
        {"2024-05-01T23:59:59-04:00", "2024-05-01"},
    };
    for (const auto& [instant, day] : cases) EXPECT_EQ(business_day(parse_iso8601(instant)), day) << instant;
}

TEST(Time, ABusinessDaySpansFromCaracasMidnightToTheNext) {
    const auto [start, end] = business_day_bounds("2024-05-01");
    EXPECT_EQ(format_utc(start), "2024-05-01T04:00:00.000Z");
    EXPECT_EQ(format_utc(end), "2024-05-02T04:00:00.000Z");
    EXPECT_EQ(business_day(start), "2024-05-01");
    // The end bound is exclusive: one millisecond before it still belongs to the same day.
    EXPECT_EQ(business_day(end - std::chrono::milliseconds(1)), "2024-05-01");
    EXPECT_THROW(business_day_bounds("2024-05-32"), TimeError);
    EXPECT_THROW(business_day_bounds("2024-05-01T00:00:00Z"), TimeError);
}

TEST(Time, NowIsFixedWidthUtc) {
    const auto now = now_utc();
    // 24 characters is the width of YYYY-MM-DDTHH:MM:SS.mmmZ. The round trip below shows that the
    // text holds nothing finer than milliseconds.
    ASSERT_EQ(now.size(), 24u);
    EXPECT_EQ(now.back(), 'Z');
    EXPECT_EQ(format_utc(parse_iso8601(now)), now);
}

}  // namespace
}  // namespace negova::common
