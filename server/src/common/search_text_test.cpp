#include "common/search_text.hpp"

#include <gtest/gtest.h>

namespace negova::common {
namespace {

TEST(FoldForSearch, DropsCaseAccentsAndExtraSpace) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"Café molido", "cafe molido"},
        {"ÑANDÚ", "nandu"},
        {"  Harina   PAN\t1 kg ", "harina pan 1 kg"},
        {"Pingüino", "pinguino"},
        {"Straße", "strasse"},
        {"Precio × 2", "precio × 2"},  // a sign, not a letter: kept
        {"日本", "日本"},                 // other scripts pass through
        {"", ""},
        {std::string_view("A\xC3", 2), std::string_view("a\xC3", 2)},  // cut sequence kept, no read past the end
    };
    for (const auto& c : cases) EXPECT_EQ(fold_for_search(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace negova::common
