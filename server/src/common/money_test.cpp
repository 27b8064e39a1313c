#include "common/money.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace negova::common {
namespace {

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
    for (const auto& [amount, cents] : cases) EXPECT_EQ(to_cents(amount), cents) << amount;
}

TEST(Money, RefusesWhatCannotBeMoney) {
    const double refused[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1.0000001e13, -2e13, 1e300,
    };
    for (double amount : refused) EXPECT_THROW(to_cents(amount), MoneyError) << amount;
}

TEST(Money, CentsComeBackAsTheSameDecimal) {
    for (std::int64_t cents : {0LL, 1LL, 101LL, 1999LL, -250LL, 123456789LL, 999999999999999LL}) {
        EXPECT_EQ(to_cents(from_cents(cents)), cents);
    }
    EXPECT_EQ(from_cents(101), 1.01);
}

}  // namespace
}  // namespace negova::common
