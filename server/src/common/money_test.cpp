/*
 * Pins down the money helpers' rounding rules. Amounts become integer cents by rounding half up on
 * the decimal as written. Non-finite or out-of-range amounts throw MoneyError. Costs keep six
 * decimals, and cents survive a trip through a double. The second group reads expected rows from
 * contract/money-cases.json and checks the cent, rate and exchange helpers against them. It also
 * checks products that overflow 64 bits and a division by zero.
 */
#include "common/money.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace negova::common {
namespace {

// Each pair is an input and its expected cents. Negative halves go toward +∞, so -1.005 gives -100
// while -1.006 gives -101. The top row, 1e13, is the largest amount accepted here.
TEST(Money, RoundsHalfUpOnTheDecimalThatWasWritten) {
    const std::pair<double, std::int64_t> cases[] = {
        {1.005, 101},      // 100.49999… in binary: naive floor(x*100+0.5) gives 100
        {1.004, 100},
        {0.015, 2},
        {1.115, 112},
        {8.675, 868},
        {2.675, 268},
        {10.235, 1024},
        {0.1 + 0.2, 30},   // 0.30000000000000004
        {19.99, 1999},
        {0.0, 0},
        {0.004999, 0},
        {0.005, 1},
        {-0.005, 0},       // half-up is toward +∞, as Math.round does in the interface
        {-1.005, -100},
        {-1.006, -101},
        {-2.5, -250},
        {1234567.891, 123456789},
        {1e-300, 0},
        {9999999999999.99, 999999999999999},
        {1e13, 1'000'000'000'000'000},
    };
    // Streaming `amount` into the assertion puts the failing input in the message.
    for (const auto& [amount, cents] : cases) EXPECT_EQ(to_cents(amount), cents) << amount;
}

// 1.0000001e13 sits just above the 1e13 accepted in the table before, so the upper limit is
// checked on both sides.
TEST(Money, RefusesWhatCannotBeMoney) {
    const double refused[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1.0000001e13, -2e13, 1e300,
    };
    for (double amount : refused) EXPECT_THROW(to_cents(amount), MoneyError) << amount;
}

TEST(Money, CostsKeepSixDecimalsAndStayInRange) {
    // 1.2345675 × 1,000,000 = 1,234,567.5, which rounds half up to 1,234,568.
    EXPECT_EQ(to_micros(1.2345675), 1'234'568);  // the seventh decimal rounds half up
    EXPECT_EQ(to_micros(0.000001), 1);
    // 9e12 × 1e6 = 9e18, still under the int64 maximum of about 9.22e18; 9.5e12 would give 9.5e18.
    EXPECT_EQ(to_micros(9'000'000'000'000.0), 9'000'000'000'000'000'000);
    EXPECT_THROW(to_micros(9'500'000'000'000.0), MoneyError);  // would not fit an int64
}

TEST(Money, CentsComeBackAsTheSameDecimal) {
    for (std::int64_t cents : {0LL, 1LL, 101LL, 1999LL, -250LL, 123456789LL, 999999999999999LL}) {
        EXPECT_EQ(to_cents(from_cents(cents)), cents);
    }
    // The exact double comparison holds only if from_cents yields the double nearest to 1.01.
    EXPECT_EQ(from_cents(101), 1.01);
}

}  // namespace
}  // namespace negova::common

namespace negova::common {
namespace {

// The same file the interface's tests read: both sides round every case alike.
std::vector<std::vector<double>> shared_cases(const char* name) {
    // NEGOVA_REPO_DIR is a compile-time macro. A missing file leaves the stream empty, so
    // boost::json::parse throws and the test errors instead of passing with no rows.
    std::ifstream file(std::filesystem::path(NEGOVA_REPO_DIR) / "contract/money-cases.json");
    std::stringstream text;
    text << file.rdbuf();
    const boost::json::value cases = boost::json::parse(text.str());
    std::vector<std::vector<double>> rows;
    // at() throws if the named section or its "cases" key is absent.
    for (const auto& row : cases.at(name).at("cases").as_array()) {
        auto& values = rows.emplace_back();
        // to_number<double> accepts integer and floating JSON numbers alike, so rows may write
        // either.
        for (const auto& value : row.as_array()) values.push_back(value.to_number<double>());
    }
    return rows;
}

TEST(Money, AgreesWithTheSharedCases) {
    // Both columns go through to_cents, so the expected value may be written as any number that
    // rounds to the same cents.
    for (const auto& c : shared_cases("cents")) EXPECT_EQ(to_cents(c[0]), to_cents(c[1])) << c[0];
    for (const auto& c : shared_cases("to_bs"))
        EXPECT_EQ(bs_cents(to_cents(c[0]), to_rate_units(c[1])), to_cents(c[2])) << c[0] << " at " << c[1];
    for (const auto& c : shared_cases("from_bs"))
        EXPECT_EQ(foreign_cents(to_cents(c[0]), to_rate_units(c[1])), to_cents(c[2])) << c[0] << " at " << c[1];
    for (const auto& c : shared_cases("at_other_rate"))
        EXPECT_EQ(mul_div_half_up(to_cents(c[0]), to_rate_units(c[1]), to_rate_units(c[2])), to_cents(c[3]))
            << c[0] << " at " << c[1] << " against " << c[2];
    for (const auto& c : shared_cases("rate_from_amounts"))
        EXPECT_EQ(mul_div_half_up(to_cents(c[0]), kRateScale, to_cents(c[1])), to_rate_units(c[2]))
            << c[0] << " for " << c[1];
    // Without this, an empty to_bs list would let every loop above pass vacuously.
    EXPECT_FALSE(shared_cases("to_bs").empty());
}

// 10^13 × 999,999,999 is about 1e22, beyond int64. The expected 999,999,999,000,000,000 equals
// that product divided by 10^4, so rate units here carry four decimals.
TEST(Money, ExactProductsStayExactAtTheLimits) {
    // $100,000,000,000.00 at 99,999.9999 Bs/$: the product does not fit 64 bits, the result does.
    EXPECT_EQ(bs_cents(10'000'000'000'000, 999'999'999), 999'999'999'000'000'000);
    // With 100 times the cents, the quotient itself (about 1e20) no longer fits and must throw.
    EXPECT_THROW(bs_cents(1'000'000'000'000'000, 999'999'999), MoneyError);
    // -5/10 is -0.5; half up moves it to 0, whereas -6/10 = -0.6 goes to -1.
    EXPECT_EQ(mul_div_half_up(-5, 1, 10), 0);  // -0.5 goes up to 0
    EXPECT_EQ(mul_div_half_up(-6, 1, 10), -1);
    EXPECT_THROW(mul_div_half_up(1, 1, 0), MoneyError);
    // A scale of seven decimals is refused.
    EXPECT_THROW(to_scaled(1.0, 7), MoneyError);
}

}  // namespace
}  // namespace negova::common
