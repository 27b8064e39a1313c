/*
 * Checks the validators by what they answer. For refusals, it also checks that the ValidationError
 * names the field both in its field member and in its message, because callers report the message
 * as it stands.
 */
#include "common/validation.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace negova::common {
namespace {

TEST(Validation, TextIsTrimmedAndMeasuredInCharacters) {
    EXPECT_EQ(required_text("nombre", "  Café con leche \t\n", 20), "Café con leche");
    EXPECT_EQ(required_text("nombre", "ñññññ", 5), "ñññññ");  // 10 bytes, 5 characters
    EXPECT_EQ(optional_text("nota", "   ", 10), "");
}

TEST(Validation, RefusedTextNamesTheField) {
    const std::pair<std::string, const char*> refused[] = {
        {"", "vacío"},
        {"   ", "solo espacios"},
        {"ññññññ", "más de 5 caracteres"},
        {"\xC3", "UTF-8 cortado"},
        {"\xC0\xAF", "UTF-8 demasiado largo"},
        {"\xED\xA0\x80", "mitad de un par sustituto"},
        {"\xFF", "byte imposible"},
        {std::string("a\0b", 3), "NUL"},
    };
    // Every value here must be refused; reaching ADD_FAILURE means it was accepted.
    for (const auto& [value, why] : refused) {
        try {
            required_text("nombre", value, 5);
            ADD_FAILURE() << "accepted " << why;
        } catch (const ValidationError& error) {
            EXPECT_EQ(error.field, "nombre") << why;
            EXPECT_NE(std::string(error.what()).find("nombre"), std::string::npos) << why;
        }
    }
}

TEST(Validation, EmailNeedsTheShapeOfAnAddress) {
    const std::pair<const char*, bool> cases[] = {
        {"ana@negocio.com.ve", true}, {" ana@negocio.com ", true}, {"a.b+c@d.co", true},
        {"ana", false},               {"@negocio.com", false},     {"ana@", false},
        {"ana@negocio", false},       {"ana@@negocio.com", false}, {"ana@negocio.com.", false},
        {"ana maria@negocio.com", false}, {"ana@.negocio.com", false}, {"ana@negocio..com", false},
        {"jos\u00e9@negocio.com", true},
        {"ana\u200b@negocio.com", false},                // zero-width space
        {"\ufeffana@negocio.com", false},                // byte-order mark
        {"ana\u00a0@negocio.com", false},                // no-break space
        {"\uff41na@negocio.com", false},                 // fullwidth a
        {"Ana <ana@negocio.com>", false},
        {"\"ana\"@negocio.com", false},
        {"ana@negocio.com, luis@negocio.com", false},
        {"ana@[127.0.0.1]", false},
    };
    for (const auto& [value, valid] : cases) {
        if (valid) {
            EXPECT_NO_THROW(email("email", value)) << value;
        } else {
            EXPECT_THROW(email("email", value), ValidationError) << value;
        }
    }
}

TEST(Validation, AnEmailHasOneUnicodeForm) {
    const std::string composed = "jos\u00e9@negocio.com";
    // The decomposed é passes the compatibility check, because NFC and NFKC both compose it. It
    // comes back composed, so both spellings are stored as one address.
    const std::string decomposed = "jose\u0301@negocio.com";
    EXPECT_EQ(email("email", decomposed), composed);
    EXPECT_EQ(email("email", composed), composed);
}

TEST(Validation, AmountsBecomeCentsAndRefuseTheImpossible) {
    // 1.005 becomes 101 cents. Below, 0.004 is refused as zero cents where zero is not allowed.
    EXPECT_EQ(positive_amount("monto", 1.005), 101);
    EXPECT_EQ(non_negative_amount("monto", 0), 0);
    struct Case {
        double value;
        bool allow_zero;
    };
    // -0.01 must be refused even when zero is accepted. NaN and 1e20 must be refused too, under
    // the same field name, whichever check catches them.
    const Case refused[] = {{0, false}, {0.004, false}, {-1, false}, {-0.01, true}, {std::nan(""), true}, {1e20, true}};
    for (const auto& c : refused) {
        try {
            c.allow_zero ? non_negative_amount("monto_inicial", c.value) : positive_amount("monto_inicial", c.value);
            ADD_FAILURE() << "accepted " << c.value;
        } catch (const ValidationError& error) {
            EXPECT_EQ(error.field, "monto_inicial");
        }
    }
}

}  // namespace
}  // namespace negova::common
