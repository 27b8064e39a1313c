/*
 * Checks the code primitives against the RFC 6238 SHA-1 vectors, base32 round trips and padding,
 * the one-step window with replay refusal, refusal of malformed codes, and the escaping in the
 * otpauth address.
 */
#include "modules/totp/totp_code.hpp"

#include <gtest/gtest.h>

namespace negova::modules::totp {
namespace {

// The RFC test key: the twenty ASCII characters of this string taken as raw bytes.
const Bytes kRfcKey = [] {
    const std::string ascii = "12345678901234567890";
    return Bytes(ascii.begin(), ascii.end());
}();

// RFC 6238 appendix B, SHA-1 column.
TEST(Totp, MatchesTheRfc6238Vectors) {
    const struct {
        std::int64_t time;
        const char* code;
    } cases[] = {
        {59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
        {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000, "65353130"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(code_at(kRfcKey, step_at(c.time), 8), c.code) << c.time;
        // The 6-digit code is the last six digits of the 8-digit one, because 10^6 divides 10^8.
        EXPECT_EQ(code_at(kRfcKey, step_at(c.time)), std::string(c.code).substr(2)) << c.time;
    }
}

TEST(Totp, Base32RoundTripsAndReadsWhatAppsShow) {
    EXPECT_EQ(base32_encode(kRfcKey), "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
    EXPECT_EQ(base32_decode("gezd gnbv gy3t qojq gezd gnbv gy3t qojq"), kRfcKey);
    EXPECT_EQ(base32_decode("MZXW6==="), Bytes({'f', 'o', 'o'}));
    // Seven characters are 35 bits: four whole bytes, with the 3 leftover bits dropped.
    EXPECT_EQ(base32_decode("MZXW6YQ"), Bytes({'f', 'o', 'o', 'b'}));
    EXPECT_FALSE(base32_decode("MZXW1"));  // 1 is not in the alphabet
    EXPECT_FALSE(base32_decode("MZ-W6"));
    const auto secret = new_secret();
    EXPECT_EQ(secret.size(), kSecretBytes);
    EXPECT_EQ(base32_decode(base32_encode(secret)), secret);
    // 20 random bytes encode to exactly 32 characters, so no partial group is lost on the way
    // back.
    EXPECT_EQ(base32_encode(secret).size(), 32u);
}

TEST(Totp, AcceptsOneStepEitherSideAndNeverAStepAgain) {
    // A fixed instant keeps the cases independent of the clock; every code is built with code_at
    // at the chosen step.
    const std::int64_t now = 1'700'000'000;
    const auto step = step_at(now);
    const struct {
        const char* name;
        std::int64_t code_step;
        std::optional<std::int64_t> last_used;
        bool accepted;
    } cases[] = {
        {"current step", step, std::nullopt, true},
        {"previous step", step - 1, std::nullopt, true},
        {"next step", step + 1, std::nullopt, true},
        {"two steps back", step - 2, std::nullopt, false},
        {"two steps ahead", step + 2, std::nullopt, false},
        {"the step already used", step, step, false},
        {"an earlier step than the one used", step - 1, step, false},
        {"a later step than the one used", step + 1, step, true},
    };
    // Each accepted case must also report exactly the step the code was made for, not a
    // neighbouring one.
    for (const auto& c : cases) {
        const auto matched = match_step(kRfcKey, code_at(kRfcKey, c.code_step), now, c.last_used);
        EXPECT_EQ(matched.has_value(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(*matched, c.code_step) << c.name;
        }
    }
}

TEST(Totp, RefusesCodesOfTheWrongShape) {
    const std::int64_t now = 1'700'000'000;
    const auto good = code_at(kRfcKey, step_at(now));
    // Empty, five digits, seven digits, a leading space, a letter, and digits outside ASCII; each
    // must fail the shape check and so match nothing.
    for (const std::string& code : {std::string(""), good.substr(1), good + "0", " " + good.substr(1), std::string("12345a"),
                                   std::string("١٢٣٤٥٦")}) {
        EXPECT_FALSE(is_code_shape(code)) << code;
        EXPECT_FALSE(match_step(kRfcKey, code, now, std::nullopt)) << code;
    }
}

TEST(Totp, OtpauthAddressEncodesTheLabel) {
    // Issuer and account are escaped in the label and the issuer again in the query, while the
    // secret passes through as given.
    EXPECT_EQ(otpauth_uri("Negova App", "ana+caja@example.com", "ABC"),
              "otpauth://totp/Negova%20App:ana%2Bcaja%40example.com?secret=ABC&issuer=Negova%20App"
              "&algorithm=SHA1&digits=6&period=30");
}

}  // namespace
}  // namespace negova::modules::totp
