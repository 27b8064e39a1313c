/*
 * Exercises the CBOR reader with hex-written inputs. The tests cover a map that mixes every
 * supported type, and the prefix reader compared with the exact one. A table of malformed inputs
 * must each raise CborError, and nesting is checked exactly at the depth limit.
 */
#include "modules/webauthn/cbor.hpp"

#include <gtest/gtest.h>

namespace negova::modules::webauthn {
namespace {

// Turns each pair of hex digits into a byte. A trailing odd digit is ignored, and an empty string
// gives no bytes, which the empty case relies on. A pair that is not hex makes std::stoi throw its
// own exception, not CborError.
std::vector<unsigned char> hex(std::string_view text) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

TEST(Cbor, ReadsTheItemsCredentialsUse) {
    // {1: 2, 3: -7, -1: 1, "fmt": "none", "k": h'0102', "a": [true, false, null], "big": 1000000}
    const auto value = read_cbor(hex("a7010203262001636"
                                     "66d74646e6f6e65616b420102616183f5f4f663626967"
                                     "1a000f4240"));
    ASSERT_EQ(value.type, CborValue::Type::map);
    EXPECT_EQ(value.find(1)->integer, 2);
    EXPECT_EQ(value.find(3)->integer, -7);
    EXPECT_EQ(value.find(-1)->integer, 1);
    EXPECT_EQ(value.find("fmt")->string, "none");
    EXPECT_EQ(value.find("k")->string, std::string("\x01\x02"));
    EXPECT_EQ(value.find("k")->type, CborValue::Type::bytes);
    ASSERT_EQ(value.find("a")->items.size(), 3u);
    EXPECT_EQ(value.find("a")->items[0].type, CborValue::Type::boolean);
    EXPECT_EQ(value.find("a")->items[0].integer, 1);
    EXPECT_EQ(value.find("a")->items[2].type, CborValue::Type::null);
    EXPECT_EQ(value.find("big")->integer, 1000000);
    EXPECT_EQ(value.find("missing"), nullptr);
    EXPECT_EQ(value.find(99), nullptr);
}

TEST(Cbor, ReportsWhereAnItemEnds) {
    std::size_t used = 0;
    const auto bytes = hex("a10102ff");
    // The prefix reader stops at the end of the map and leaves the last byte unread, so used
    // counts only the map's bytes.
    EXPECT_EQ(read_cbor(bytes, used).find(1)->integer, 2);
    EXPECT_EQ(used, 3u);
    EXPECT_THROW(read_cbor(bytes), CborError);  // the exact reader refuses what is left
}

TEST(Cbor, RefusesMalformedInputCleanly) {
    const struct {
        const char* name;
        const char* hex;
    } cases[] = {
        {"empty", ""},
        {"truncated byte string", "4501"},
        {"length beyond the input", "5bffffffffffffffff"},
        {"array count beyond the input", "9bffffffffffffffff"},
        {"map count beyond the input", "bb00000000ffffffff"},
        {"too many items", "9841" "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
        {"indefinite length", "9f01ff"},
        {"reserved additional info", "1c"},
        {"tag", "c11a514b67b0"},
        {"float", "f93c00"},
        {"undefined", "f7"},
        {"unsigned beyond int64", "1bffffffffffffffff"},
        {"negative beyond int64", "3bffffffffffffffff"},
        {"duplicate key", "a201020103"},
        {"array as map key", "a1800102"},
        {"nested too deep", "818181818181818181818100"},
        {"truncated map value", "a201"},
        {"text that is not UTF-8", "62c328"},
    };
    // The case name is streamed into the failure message, so an input that decodes without error
    // shows which entry it was.
    for (const auto& c : cases) {
        EXPECT_THROW(read_cbor(hex(c.hex)), CborError) << c.name;
    }
}

TEST(Cbor, AcceptsNestingUpToTheLimit) {
    std::string nested;
    // kCborMaxDepth one-element arrays around an integer put that integer at depth kCborMaxDepth,
    // the deepest level item() accepts.
    for (int i = 0; i < kCborMaxDepth; ++i) nested += "81";
    EXPECT_NO_THROW(read_cbor(hex(nested + "00")));
}

}  // namespace
}  // namespace negova::modules::webauthn
