/*
 * Checks the stock-alert rule with plain numbers under M 10 and C 3, which watched products keep a
 * count, and which roles may see alerts.
 */
#include "modules/dashboard/stock_alerts.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::modules::dashboard {
namespace {

namespace json = boost::json;

// One unit in thousandths, the scale the functions take and return.
constexpr std::int64_t kUnit = 1000;

TEST(StockAlertRule, LevelAndSuggestionByStockAndMinimum) {
    const organization::AlertThresholds m10_c3{10, 3};
    struct Case {
        double stock;
        std::optional<double> own_minimum;
        std::optional<AlertLevel> level;
        double suggested;  // only read when in alert
    };
    // Suggestions follow minimum − stock with a floor of 1. Stock −2 suggests 10 − (−2) = 12,
    // stock 3.5 suggests 6.5, and an own minimum of 0 at stock 0 still suggests 1.
    const Case cases[] = {
        {-2, std::nullopt, AlertLevel::agotado, 12},
        {0, std::nullopt, AlertLevel::agotado, 10},
        {0, 0, AlertLevel::agotado, 1},              // at an own minimum of 0: still out of stock
        {2, std::nullopt, AlertLevel::critical, 8},  // no own minimum: M 10 decides, C 3 makes it critical
        {3, std::nullopt, AlertLevel::critical, 7},
        {3.5, std::nullopt, AlertLevel::warning, 6.5},  // sold by weight
        {10, std::nullopt, AlertLevel::warning, 1},  // at M: in alert, buy at least one
        {11, std::nullopt, std::nullopt, 0},
        {20, 25, AlertLevel::warning, 5},            // own minimum above M
        {8, 5, std::nullopt, 0},                     // own minimum below M wins
        {2, 1, std::nullopt, 0},                     // critical level never applies above the own minimum
        {1, 1, AlertLevel::critical, 1},
    };
    for (const auto& c : cases) {
        // The fractional stocks here scale to exact integers, so the cast loses nothing.
        const auto stock = static_cast<std::int64_t>(c.stock * kUnit);
        const auto minimum = c.own_minimum ? std::optional(static_cast<std::int64_t>(*c.own_minimum * kUnit)) : std::nullopt;
        const auto level = product_level(stock, minimum, m10_c3);
        EXPECT_EQ(level, c.level) << "stock " << c.stock;
        // A product above its minimum has no level, so its suggestion is not checked.
        if (level) {
            EXPECT_EQ(suggested_milli(stock, minimum, m10_c3), static_cast<std::int64_t>(c.suggested * kUnit)) << c.stock;
        }
    }
}

TEST(StockAlertRule, OnlyProductsKeepingACountAreWatched) {
    // Only an absent mode or "stock" with a numeric stock is watched; a null or missing stock is
    // not.
    const std::pair<const char*, bool> cases[] = {
        {R"({"stock": 2, "availability_mode": "stock"})", true},
        {R"({"stock": 0})", true},
        {R"({"stock": null, "availability_mode": "stock"})", false},
        {R"({"availability_mode": "stock"})", false},
        {R"({"stock": 0, "availability_mode": "unlimited"})", false},
        {R"({"stock": 0, "availability_mode": "on_demand"})", false},
        {R"({"stock": 0, "availability_mode": "service"})", false},
        {R"({"stock": 0, "availability_mode": "quote"})", false},
    };
    for (const auto& [product, watched] : cases) {
        EXPECT_EQ(keeps_count(json::parse(product).as_object()), watched) << product;
    }
}

TEST(StockAlertRule, FloorAndKitchenRolesHaveNoAlerts) {
    // Unlisted roles pass too: only the two floor and kitchen names are refused.
    for (const auto* role : {"owner", "admin", "manager", "employee", "member", "viewer", "cajero"}) {
        EXPECT_TRUE(may_see_alerts(role)) << role;
    }
    for (const auto* role : {"mesero", "cocina"}) EXPECT_FALSE(may_see_alerts(role)) << role;
}

}  // namespace
}  // namespace negova::modules::dashboard
