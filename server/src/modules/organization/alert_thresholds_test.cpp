#include "modules/organization/alert_thresholds.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::modules::organization {
namespace {

namespace json = boost::json;

TEST(AlertThresholds, ClampedAsTheScreenClampsThem) {
    struct Case {
        const char* sent;  // {"alerta_defecto": …, "critico": …}
        std::int64_t minimum, critical;
    };
    const Case cases[] = {
        {R"({"alerta_defecto": 10, "critico": 3})", 10, 3},
        {R"({"alerta_defecto": 5, "critico": 9})", 5, 4},           // C below M
        {R"({"alerta_defecto": 7.5, "critico": 2.4})", 8, 2},       // rounded half up
        {R"({"alerta_defecto": 0, "critico": 0})", 1, 1},           // M at least 1; C at least 1 even when M is 1
        {R"({"alerta_defecto": -4, "critico": -1})", 1, 1},
        {R"({"alerta_defecto": 150000, "critico": 200000})", 99999, 99998},
        {R"({"alerta_defecto": "abc", "critico": null})", 10, 3},   // invalid: the defaults
        {R"({"alerta_defecto": "12", "critico": "4"})", 12, 4},     // numbers typed as text
        {R"({"alerta_defecto": 2, "critico": "x"})", 2, 1},         // the default 3 clamped below M
        {R"({"alerta_defecto": true, "critico": []})", 10, 3},
    };
    for (const auto& c : cases) {
        const auto body = json::parse(c.sent).as_object();
        const auto t = clamp_thresholds(body.at("alerta_defecto"), body.at("critico"));
        EXPECT_EQ(t.alerta_defecto, c.minimum) << c.sent;
        EXPECT_EQ(t.critico, c.critical) << c.sent;
    }
}

TEST(AlertThresholds, StoredPairWithDefaultsAndMerge) {
    EXPECT_EQ(stored_thresholds({}).alerta_defecto, 10);
    EXPECT_EQ(stored_thresholds({}).critico, 3);
    const auto doc = json::parse(R"({"config_umbrales": {"alerta_defecto": 20, "critico": 6}})").as_object();
    const auto stored = stored_thresholds(doc);
    EXPECT_EQ(stored.alerta_defecto, 20);
    EXPECT_EQ(stored.critico, 6);

    // A member left out keeps its value; C is clamped against the new M.
    const auto only_minimum = merged_thresholds(stored, json::parse(R"({"alerta_defecto": 4})").as_object());
    EXPECT_EQ(only_minimum.alerta_defecto, 4);
    EXPECT_EQ(only_minimum.critico, 3);
    const auto only_critical = merged_thresholds(stored, json::parse(R"({"critico": 11})").as_object());
    EXPECT_EQ(only_critical.alerta_defecto, 20);
    EXPECT_EQ(only_critical.critico, 11);
}

}  // namespace
}  // namespace negova::modules::organization
