/*
 * Table-driven tests for the target, path, query and log functions in uri.hpp. Each case pairs an
 * input with the expected result, and a failing check streams the input so the case can be
 * spotted.
 */
#include "http/uri.hpp"

#include <gtest/gtest.h>

namespace negova::http {
namespace {

TEST(SplitTarget, SeparatesPathAndQueryAndRefusesOddTargets) {
    struct Case {
        std::string_view target;
        bool ok;
        std::string_view path;
        std::string_view query;
    };
    const Case cases[] = {
        {"/api/v1/health", true, "/api/v1/health", ""},
        {"/a?b=1&c", true, "/a", "b=1&c"},
        {"/?", true, "/", ""},
        {"http://example.com/a/b?x=1", true, "/a/b", "x=1"},
        {"http://example.com", true, "/", ""},
        {"https://example.com?x", true, "/", "x"},
        {"*", false, "", ""},
        {"a/b", false, "", ""},
        {"", false, "", ""},
        {"/a#frag", false, "", ""},
        {std::string_view("/a\0b", 4), false, "", ""},
        {"/a b", false, "", ""},
        {"/a\x7f", false, "", ""},
    };
    for (const auto& c : cases) {
        const auto t = split_target(c.target);
        // ASSERT stops the test before an empty optional is dereferenced below.
        ASSERT_EQ(t.has_value(), c.ok) << c.target;
        if (!c.ok) continue;
        EXPECT_EQ(t->path, c.path) << c.target;
        EXPECT_EQ(t->query, c.query) << c.target;
    }
}

TEST(DecodeSegment, DecodesPercentButNotPlusAndRefusesBadBytes) {
    struct Case {
        std::string_view raw;
        std::optional<std::string> decoded;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"a+b", "a+b"},
        {"a%20b", "a b"},
        {"a%2Fb", "a/b"},
        {"Jos%C3%A9", "Jos\xC3\xA9"},
        {"%", std::nullopt},
        {"%2", std::nullopt},
        {"%zz", std::nullopt},
        {"%00", std::nullopt},
        {"%FF", std::nullopt},
        {"%C0%AF", std::nullopt},  // overlong '/'
        {"%ED%A0%80", std::nullopt},  // surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(decode_segment(c.raw), c.decoded) << c.raw;
}

TEST(DecodeQuery, FollowsFormRules) {
    // The string is split on raw '&' and '=' before decoding, so "a%26b=c%3Dd" keeps the encoded
    // '&' and '=' as data, and "&&" adds no pair.
    const auto q = decode_query("q=caf%C3%A9+con+leche&page=2&flag&empty=&a%26b=c%3Dd&&x=1+%2B+1");
    ASSERT_TRUE(q);
    const QueryPairs expected{{"q", "caf\xC3\xA9 con leche"}, {"page", "2"}, {"flag", ""}, {"empty", ""},
                              {"a&b", "c=d"}, {"x", "1 + 1"}};
    EXPECT_EQ(*q, expected);
    EXPECT_TRUE(decode_query("")->empty());
    // "q=%C3" decodes to a lone lead byte and fails the UTF-8 check.
    for (const std::string_view bad : {"q=%", "q=%G1", "%00=1", "q=%C3"}) EXPECT_FALSE(decode_query(bad)) << bad;
}

TEST(SplitPath, IgnoresOneTrailingSlash) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(split_path("/"), V{});
    EXPECT_EQ(split_path("/a/b/"), (V{"a", "b"}));
    // split_path keeps the inner empty segment; static_relative_path is the one that skips it.
    EXPECT_EQ(split_path("/a//b"), (V{"a", "", "b"}));
}

TEST(StaticRelativePath, NeverLeavesTheRoot) {
    struct Case {
        std::string_view path;
        std::optional<std::string> rel;
    };
    const Case cases[] = {
        {"/", ""},
        {"/index.html", "index.html"},
        {"/_app/immutable/a.js", "_app/immutable/a.js"},
        {"//a//b/", "a/b"},
        {"/mi%20tienda", "mi tienda"},
        {"/../etc/passwd", std::nullopt},
        {"/a/../../etc/passwd", std::nullopt},
        {"/%2e%2e/etc/passwd", std::nullopt},
        {"/%2E%2E/etc/passwd", std::nullopt},
        {"/a/%2f..%2f..%2fetc", std::nullopt},
        {"/a/.", std::nullopt},
        {"/a\\..\\b", std::nullopt},
        {"/a%5c..%5cb", std::nullopt},
        {"/a%00.html", std::nullopt},
        {"/a%0a", std::nullopt},
        {"/%ff", std::nullopt},
        {"/%c0%ae%c0%ae/x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(static_relative_path(c.path), c.rel) << c.path;
}

TEST(LoggableTarget, KeepsKeysDropsValuesAndEscapes) {
    struct Case {
        std::string_view target;
        std::string_view shown;
    };
    const Case cases[] = {
        {"/api/v1/ventas?page=2&token=abc123&q", "/api/v1/ventas?page=&token=&q="},
        {"/a?&&x=1", "/a?x="},
        {"/a", "/a"},
        {"/a\"b\\c\x01", "/a%22b%5Cc%01"},
    };
    for (const auto& c : cases) EXPECT_EQ(loggable_target(c.target), c.shown) << c.target;
    // 5000 bytes are cut near 300 and followed by "...", so the result stays under 320.
    EXPECT_LT(loggable_target(std::string(5000, 'a')).size(), 320u);
}

}  // namespace
}  // namespace negova::http
