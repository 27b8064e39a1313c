// The pure rules: sign-up fields, password strength, the role table, device labels, secrets.

#include "common/validation.hpp"
#include "modules/auth/password.hpp"
#include "modules/auth/roles.hpp"
#include "modules/auth/secrets.hpp"
#include "modules/auth/signup_rules.hpp"
#include "modules/auth/user_agent.hpp"

#include <gtest/gtest.h>

#include <set>

namespace negova::modules::auth {
namespace {

// The cases pin down the rules: runs of spaces are trimmed and collapsed, each word and each part
// after a hyphen starts with a capital, but a letter after an apostrophe stays lower case
// ("O'neil"). Accented capitals such as Ñ and Ú fold correctly, 50 characters pass and 51 fail,
// and digits, symbols, blanks and the invalid UTF-8 byte 0xFF are refused.
TEST(SignupRules, NamesAreLettersTitleCasedWithSingleSpaces) {
    struct Case { std::string in; std::string out; };  // out "" = refused
    const Case cases[] = {
        {"maría  josé pérez-lÓPEZ", "María José Pérez-López"},
        {"  o'neil ", "O'neil"},
        {"ÑANDÚ", "Ñandú"},
        {"ana2", ""},
        {"ana@", ""},
        {"   ", ""},
        {std::string(51, 'a'), ""},
        {std::string(50, 'a'), "A" + std::string(49, 'a')},
        {"ana\xff", ""},
    };
    for (const auto& c : cases) {
        if (c.out.empty()) {
            EXPECT_THROW(person_name("first_name", c.in), common::ValidationError) << c.in;
        } else {
            EXPECT_EQ(person_name("first_name", c.in), c.out);
        }
    }
}

TEST(SignupRules, PhonesReferralsAndEmails) {
    // Accepted numbers have 11 digits and begin 04. The refusals show that a 10- or 12-digit
    // number, a 02 prefix, a dash and an empty string all fail.
    for (const auto* ok : {"04121234567", "04221234567", "04261234567"}) EXPECT_NO_THROW(mobile_phone("phone", ok));
    for (const auto* bad : {"0412123456", "041212345678", "02121234567", "0412-123456", ""}) {
        EXPECT_THROW(mobile_phone("phone", bad), common::ValidationError) << bad;
    }
    EXPECT_EQ(referral_code("referral_code", "abcd2345"), "ABCD2345");
    for (const auto* bad : {"ABCD1345", "ABCD0345", "ABCDI345", "ABCDO345", "ABCD234", "ABCD23456"}) {
        EXPECT_THROW(referral_code("referral_code", bad), common::ValidationError) << bad;
    }
    EXPECT_EQ(normal_email("email", "  Ana@Example.COM "), "ana@example.com");
    // An address typed with E plus a combining acute accent comes back as the single composed é,
    // after trimming and lower-casing.
    EXPECT_EQ(normal_email("email", "JOSE\u0301@Example.com"), "jos\u00e9@example.com");
    EXPECT_THROW(normal_email("email", "ana"), common::ValidationError);
}

TEST(Passwords, ScoreCountsTheFiveCriteria) {
    struct Case { const char* password; int score; };
    // One point each: "abcdefgh1" has length, lower case and a digit, giving 3, and adding a
    // capital and then "!" gives 4 and 5. "Ab1!" scores 4 because it has every class but is too
    // short. Nine ñ score only 1, for length, so ñ counts as neither lower case nor symbol.
    const Case cases[] = {{"", 0}, {"abcdefgh1", 3}, {"Abcdefgh1", 4}, {"Abcdefgh1!", 5}, {"Ab1!", 4}, {"ñññññññññ", 1}};
    for (const auto& c : cases) EXPECT_EQ(password_score(c.password), c.score) << c.password;
    EXPECT_THROW(check_new_password("password", "abcdefgh1"), common::ValidationError);
    // 304 characters with every class is still refused, so there is an upper length bound apart
    // from the score.
    EXPECT_THROW(check_new_password("password", "Aa1!" + std::string(300, 'x')), common::ValidationError);
}

TEST(Passwords, HashesAreSaltedArgon2idAndVerify) {
    // A low PasswordCost keeps hashing quick in tests. The two hashes of one password differ,
    // which shows a fresh salt per call, and an empty stored hash never verifies.
    const PasswordCost cheap{1, 8192};
    const auto a = hash_password("Clave.Segura1", cheap);
    EXPECT_TRUE(a.starts_with("$argon2id$"));
    EXPECT_NE(a, hash_password("Clave.Segura1", cheap));
    EXPECT_TRUE(verify_password("Clave.Segura1", a));
    EXPECT_FALSE(verify_password("Clave.Segura2", a));
    EXPECT_FALSE(verify_password("Clave.Segura1", ""));
}

TEST(Roles, EachRoleGrantsItsKeysAndNoMore) {
    // Converting to a set makes the comparisons ignore order and duplicates.
    const auto keys = [](std::string_view role, MemberFlags flags = {}) {
        const auto list = permissions_for(role, flags);
        return std::set<std::string>(list.begin(), list.end());
    };
    EXPECT_EQ(keys("owner"), std::set<std::string>{"*"});
    // Role names match regardless of case. The owner holds only the wildcard "*", and an unknown
    // role yields an empty list instead of throwing.
    EXPECT_EQ(keys("OWNER"), std::set<std::string>{"*"});
    EXPECT_TRUE(keys("admin").contains("organization.manage"));
    EXPECT_FALSE(keys("admin").contains("*"));
    EXPECT_FALSE(keys("admin").contains("organization.delete"));
    EXPECT_FALSE(keys("manager").contains("organization.manage"));
    EXPECT_TRUE(keys("manager").contains("products.create"));
    EXPECT_EQ(keys("employee"), std::set<std::string>{"sales.create"});
    EXPECT_EQ(keys("member"), keys("employee"));
    EXPECT_EQ(keys("viewer"), std::set<std::string>{"reports.read"});
    EXPECT_FALSE(keys("mesero").contains("comandas.charge"));
    // MemberFlags add keys on top of the base role: mesero gains comandas.charge and cocina gains
    // products.update only when the flag is set.
    EXPECT_TRUE(keys("mesero", {.mesero_puede_cobrar = true}).contains("comandas.charge"));
    EXPECT_FALSE(keys("cocina").contains("products.update"));
    EXPECT_TRUE(keys("cocina", {.cocina_puede_gestionar_stock = true}).contains("products.update"));
    EXPECT_TRUE(keys("cajero").contains("comandas.charge"));
    EXPECT_TRUE(keys("intruso").empty());
    EXPECT_FALSE(is_known_role("superadmin"));
}

TEST(Devices, TheUserAgentGivesRoughLabels) {
    struct Case { const char* ua; Device d; };
    // The Edge string also contains Chrome and Safari yet is labelled Edge, so the Edg token must
    // win over the others. An iPad is a tablet, and an empty agent falls back to desktop with
    // "Desconocido" for the OS and browser.
    const Case cases[] = {
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36 Edg/120.0",
         {"desktop", "Windows", "Edge"}},
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36",
         {"mobile", "Android", "Chrome"}},
        {"Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Version/17.0 Safari/604.1",
         {"tablet", "iOS", "Safari"}},
        {"Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0", {"desktop", "Linux", "Firefox"}},
        {"", {"desktop", "Desconocido", "Desconocido"}},
    };
    for (const auto& c : cases) {
        const auto d = device_from_user_agent(c.ua);
        EXPECT_EQ(d.device_type, c.d.device_type) << c.ua;
        EXPECT_EQ(d.os, c.d.os) << c.ua;
        EXPECT_EQ(d.browser, c.d.browser) << c.ua;
    }
}

TEST(Secrets, TokensAreLongRandomAndOnlyTheirHashIsKept) {
    const auto a = random_token(), b = random_token();
    // 43 characters from the URL-safe base64 alphabet is the unpadded length for 32 bytes. The
    // digest of "abc" is pinned to a fixed hex string, so any change to the hash algorithm or its
    // encoding fails here.
    EXPECT_EQ(a.size(), 43u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    EXPECT_EQ(token_hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const auto code = six_digit_code();
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_TRUE(same_secret("abc", "abc"));
    EXPECT_FALSE(same_secret("abc", "abd"));
    // A prefix of the other secret still counts as different.
    EXPECT_FALSE(same_secret("abc", "abcd"));
}

}  // namespace
}  // namespace negova::modules::auth
