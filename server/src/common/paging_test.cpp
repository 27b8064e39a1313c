/*
 * Checks parse_page's defaults, its cap and its offsets, that every bad value throws
 * ValidationError naming the right parameter, and that page_meta rounds the page count up and
 * serializes its keys in a fixed order.
 */
#include "common/paging.hpp"

#include "common/validation.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace negova::common {
namespace {

using Text = std::optional<std::string_view>;

TEST(Paging, ReadsPageAndPerPageWithDefaultsAndACap) {
    struct Case {
        Text page, per_page;
        std::int64_t want_page, want_per_page, offset;
    };
    // Each row gives the inputs, the expected page and per_page, and the offset. For example, page
    // 1,000,000,000 at 200 gives (1e9 − 1) × 200 = 199,999,999,800.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1, 20, 0},
        {"3", std::nullopt, 3, 20, 40},
        {"2", "50", 2, 50, 50},
        {"1", "200", 1, 200, 0},
        {"1", "201", 1, 200, 0},
        {"4", "100000", 4, 200, 600},
        {"1000000000", "200", 1'000'000'000, 200, 199'999'999'800},
    };
    for (const auto& c : cases) {
        // The default max_per_page is used here, so "201" and "100000" are both capped to 200.
        const auto page = parse_page(c.page, c.per_page);
        EXPECT_EQ(page.page, c.want_page);
        EXPECT_EQ(page.per_page, c.want_per_page);
        EXPECT_EQ(page.limit(), c.want_per_page);
        EXPECT_EQ(page.offset(), c.offset);
    }
}

TEST(Paging, RefusesBadValuesNamingTheParameter) {
    // Each case pairs the two query texts with the parameter the error must name. "1000000001" is
    // one past kMaxPage.
    const std::pair<std::pair<Text, Text>, const char*> cases[] = {
        {{"0", std::nullopt}, "page"},      {{"-1", std::nullopt}, "page"},
        {{"abc", std::nullopt}, "page"},    {{"", std::nullopt}, "page"},
        {{"1.5", std::nullopt}, "page"},    {{"2x", std::nullopt}, "page"},
        {{" 2", std::nullopt}, "page"},     {{"1000000001", std::nullopt}, "page"},
        {{"99999999999999999999", std::nullopt}, "page"},
        {{std::nullopt, "0"}, "per_page"},  {{std::nullopt, "-20"}, "per_page"},
        {{std::nullopt, "veinte"}, "per_page"},
    };
    for (const auto& [input, field] : cases) {
        try {
            parse_page(input.first, input.second);
            // This runs only when parse_page accepted the input. Any exception other than
            // ValidationError escapes and fails the test.
            ADD_FAILURE() << "accepted " << input.first.value_or("-") << " " << input.second.value_or("-");
        } catch (const ValidationError& error) {
            EXPECT_EQ(error.field, field);
            EXPECT_FALSE(std::string(error.what()).empty());
        }
    }
}

TEST(Paging, MetaCountsPagesRoundingUp) {
    struct Case {
        std::int64_t per_page, total, pages;
    };
    // Rows are per_page, total and expected pages. For example, 45 items at 7 a page needs
    // ceil(45/7) = 7 pages.
    const Case cases[] = {{20, 0, 0}, {20, 1, 1}, {20, 20, 1}, {20, 21, 2}, {7, 45, 7}, {200, 45, 1}};
    for (const auto& c : cases) {
        const auto meta = page_meta({2, c.per_page}, c.total);
        EXPECT_EQ(meta.at("pages").as_int64(), c.pages) << c.total << "/" << c.per_page;
        EXPECT_EQ(meta.at("total").as_int64(), c.total);
    }
    // Comparing serialized text also fixes the key order, not only the values.
    EXPECT_EQ(boost::json::serialize(page_meta({2, 20}, 45)), R"({"page":2,"per_page":20,"total":45,"pages":3})");
}

}  // namespace
}  // namespace negova::common
