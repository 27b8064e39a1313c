#include "common/json_text.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace negova::common {
namespace {

namespace json = boost::json;

TEST(JsonText, NumbersAreWrittenAsPeopleWriteThem) {
    const std::vector<std::pair<double, std::string>> cases = {
        {36.5, "36.5"},       {40.0, "40"},        {0.01, "0.01"},   {-0.5, "-0.5"},
        {-1250.75, "-1250.75"}, {1e15, "1000000000000000"}, {1.5e-7, "0.00000015"}, {12345678.9, "12345678.9"},
        {0.1 + 0.2, "0.30000000000000004"},  // the shortest text that reads back as the same double
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(json_text(json::value(number)), text);
        EXPECT_EQ(json::parse(json_text(json::value(number))).to_number<double>(), number) << text;
    }
    EXPECT_EQ(json_text(json::value(std::numeric_limits<double>::quiet_NaN())), "null");
    EXPECT_EQ(json_text(json::value(std::numeric_limits<double>::max())).size(), 309u);
}

TEST(JsonText, EverythingElseIsWrittenAsBoostWritesIt) {
    const auto text = R"({"total":{"usd":10,"bs":400.25},"items":[1,-2,"a\"b\u0001",true,null],"vacio":{},"lista":[]})";
    EXPECT_EQ(json_text(json::parse(text)), text);
    EXPECT_EQ(json_text(json::value(std::uint64_t{18446744073709551615u})), "18446744073709551615");
}

}  // namespace
}  // namespace negova::common
