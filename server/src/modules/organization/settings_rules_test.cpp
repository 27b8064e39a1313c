/*
 * Unit tests for the organization settings rules: each test feeds sample inputs to normal_rif,
 * normal_phone, merge_settings or is_estado and checks either the normalised result or that a
 * common::ValidationError is thrown. The merge tests also check which members end up in the stored
 * record, and that a refused body leaves the record untouched.
 */
#include "modules/organization/settings_rules.hpp"

#include "common/validation.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace negova::modules::organization {
namespace {

namespace json = boost::json;

// A logo check that answers no to every address, so any logo_url in a body must be refused.
const OwnLogo kNoLogo = [](std::string_view) { return false; };

TEST(SettingsRules, RifIsNormalisedOrRefused) {
    // Pairs of typed RIF and expected normal form: case, spaces, dots and missing hyphens are all
    // absorbed, so " V 12.345.678-0 " becomes "V-12345678-0", and empty text stays empty.
    const std::pair<std::string, std::string> accepted[] = {
        {"J-12345678-9", "J-12345678-9"}, {"j123456789", "J-12345678-9"}, {" V 12.345.678-0 ", "V-12345678-0"},
        {"G-20000001-5", "G-20000001-5"}, {"", ""},
    };
    for (const auto& [in, out] : accepted) EXPECT_EQ(normal_rif("rif", in), out) << in;
    // Refused: a letter outside V, E, J, G, P; seven digits; nine digits; a letter among the
    // digits; no leading letter.
    for (const auto* bad : {"X-12345678-9", "J-1234567-9", "J-123456789-0", "J-1234567A-9", "12345678"}) {
        EXPECT_THROW(normal_rif("rif", bad), common::ValidationError) << bad;
    }
}

TEST(SettingsRules, PhoneIsVenezuelanLandlineOrMobile) {
    const std::pair<std::string, std::string> accepted[] = {
        {"0414-1234567", "04141234567"}, {"+58 414 123 45 67", "04141234567"}, {"(0212) 555.12.34", "02125551234"},
        {"+58-212-5551234", "02125551234"}, {"", ""},
    };
    for (const auto& [in, out] : accepted) EXPECT_EQ(normal_phone("telefono_oficial", in), out) << in;
    // Refused: an 03 prefix, ten digits, trailing text, a country code other than 58, "+58" alone,
    // and a number that does not start with 0.
    for (const auto* bad : {"0314-1234567", "0414-123456", "04141234567 ext 2", "+1 414 1234567", "+58", "1414123456"}) {
        EXPECT_THROW(normal_phone("telefono_oficial", bad), common::ValidationError) << bad;
    }
}

TEST(SettingsRules, MergeChangesOnlyWhatIsSentAndKeepsOtherScreensMembers) {
    // The stored record already holds a rif and a catalog member that the body never mentions, so
    // the test can check that both survive the merge.
    json::object doc{{"currency", "USD"}, {"rif", "J-12345678-9"}, {"catalog", json::object{{"slug", "mi-tienda"}}}};
    // The body mixes a changed member, reserved members (subscription_plan, modules, _id), a
    // member kept as sent, and two values that get normalised.
    merge_settings(doc,
                   json::parse(R"({"currency":"VES","subscription_plan":"food","modules":["food"],"_id":"x",
                                   "color_marca":"#ff0000","auto_reminders_days":[15,30.0],"auto_reminders_min_amount":10.005})")
                       .as_object(),
                   kNoLogo);
    EXPECT_EQ(doc.at("currency"), "VES");
    EXPECT_EQ(doc.at("rif"), "J-12345678-9");
    EXPECT_EQ(doc.at("catalog").at("slug"), "mi-tienda");
    EXPECT_EQ(doc.at("color_marca"), "#ff0000");
    // 30.0 is stored as the whole number 30, so the array compares equal to [15,30].
    EXPECT_EQ(doc.at("auto_reminders_days"), json::parse("[15,30]"));
    EXPECT_DOUBLE_EQ(doc.at("auto_reminders_min_amount").as_double(), 10.01);
    // Reserved members are ignored rather than copied into the record.
    for (const auto* reserved : {"subscription_plan", "modules", "_id"}) EXPECT_FALSE(doc.contains(reserved)) << reserved;
}

TEST(SettingsRules, AnInvalidMemberRefusesTheWholeChangeNamingTheField) {
    struct Case {
        std::string body;
        std::string field;
    };
    // Each case is a body with one invalid member and the wire field the error must name. A null
    // name counts as invalid, not as absent.
    const Case cases[] = {
        {R"({"name":"  "})", "name"},
        {R"({"name":null})", "name"},
        {R"({"timezone":"America/Bogota"})", "timezone"},
        {R"({"currency":"EUR"})", "currency"},
        {R"({"tipo_contribuyente":"empresa"})", "tipo_contribuyente"},
        {R"({"estado":"Caracas"})", "estado"},
        {R"({"rif":"J-1"})", "rif"},
        {R"({"telefono_oficial":"12345"})", "telefono_oficial"},
        {R"({"auto_reminders_days":[0]})", "auto_reminders_days"},
        {R"({"auto_reminders_days":[400]})", "auto_reminders_days"},
        {R"({"auto_reminders_days":[1.5]})", "auto_reminders_days"},
        {R"({"auto_reminders_days":"15,30"})", "auto_reminders_days"},
        {R"({"auto_reminders_min_amount":-1})", "auto_reminders_min_amount"},
        {R"({"auto_reminders_enabled":"si"})", "auto_reminders_enabled"},
        {R"({"logo_url":"https://otro.example/logo.png"})", "logo_url"},
    };
    for (const auto& c : cases) {
        json::object doc;
        auto body = json::parse(c.body).as_object();
        body["description"] = "Nueva";  // a valid member beside the invalid one is not saved either
        try {
            merge_settings(doc, body, kNoLogo);
            ADD_FAILURE() << "accepted " << c.body;
        } catch (const common::ValidationError& e) {
            EXPECT_EQ(e.field, c.field) << c.body;
        }
        // The record must stay empty, so the valid description was not saved either.
        EXPECT_FALSE(doc.contains("description")) << c.body;
    }
}

TEST(SettingsRules, EstadosAreTheTwentyFourEntities) {
    // Accented and current names are accepted; lowercase spellings and the older names "Vargas"
    // and "Distrito Federal" are refused.
    for (const auto* estado : {"Amazonas", "Distrito Capital", "La Guaira", "Táchira", "Zulia"}) EXPECT_TRUE(is_estado(estado));
    for (const auto* other : {"", "Vargas", "zulia", "Distrito Federal"}) EXPECT_FALSE(is_estado(other));
}

}  // namespace
}  // namespace negova::modules::organization
