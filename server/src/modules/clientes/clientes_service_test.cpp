/*
 * Checks the document and phone reading rules with tables of typed inputs, then runs
 * ClientesService against a real store, once per database through NEGOVA_ON_BOTH_DATABASES. A
 * fixture creates a new business and its owner for each test, so every test starts with no
 * customers. The helpers buy, find, names and debt each open their own transaction. The tests
 * cover repeated sales folding into one customer, isolation between businesses, and name search
 * matching, ordering and input handling.
 */
#include "modules/clientes/clientes_service.hpp"

#include "common/time.hpp"
#include "common/validation.hpp"
#include "db/test_store.hpp"
#include "http/testing/status_of.hpp"
#include "modules/auth/auth_testing.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace negova::modules::clientes {
namespace {

namespace json = boost::json;
using http::testing::status_of;

TEST(ClientesRules, DocumentsAndPhonesReadAsTheScreensWriteThem) {
    struct Case {
        const char* typed;
        const char* written;  // "" when there is no document
    };
    // Bare digits take V; "G123456789" has 9 digits under G, so its last digit is written apart;
    // "J-1234567" has only 7, so it is not split; "V-" has no digits and reads as nothing.
    const Case documents[] = {
        {"V-12345678", "V-12345678"}, {"v12345678", "V-12345678"},   {" E 1234567", "E-1234567"},
        {"12345678", "V-12345678"},   {"J-12345678-9", "J-12345678-9"}, {"G123456789", "G-12345678-9"},
        {"P-1234567890", "P-1234567890"}, {"J-1234567", "J-1234567"}, {"V-", ""}, {"", ""},
    };
    for (const auto& c : documents) {
        const auto d = read_documento("cedula", c.typed);
        EXPECT_EQ(d ? documento_text(*d) : "", c.written) << c.typed;
    }
    // X is not an allowed letter, 4 digits is under the minimum of 5, and 13 is over the maximum
    // of 12.
    for (const auto* refused : {"X-12345678", "V-1234", "V-1234567890123"}) {
        EXPECT_THROW(read_documento("cedula", refused), common::ValidationError) << refused;
    }

    struct Phone {
        const char* typed;
        const char* prefijo;
        const char* numero;
    };
    // Only 10 or more digits starting with a listed mobile prefix are split; "02121234567" has 11
    // digits but 0212 is not listed, so it stays whole.
    const Phone phones[] = {
        {"04121234567", "0412", "1234567"}, {"0422-123.45.67", "0422", "1234567"}, {"04181234567", "0418", "1234567"},
        {"02121234567", "", "02121234567"}, {"1234567", "", "1234567"},         {"", "", ""},
    };
    for (const auto& c : phones) {
        const auto t = split_telefono(c.typed);
        EXPECT_EQ(t.prefijo, c.prefijo) << c.typed;
        EXPECT_EQ(t.numero, c.numero) << c.typed;
    }
}

class ClientesServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (!db) GTEST_SKIP();
        // Every test gets a new business, so customers from one test never reach another.
        ctx.emplace(Context{*db, "test", auth::testing::cheap_settings(), &mailer});
        owner = auth::testing::owner_of_new_business(*ctx, mailer, "ana@negova.example");
    }

    std::string buy(const Compra& compra, const http::Actor* as = nullptr) {
        const auto& org = (as ? *as : owner).org_id;
        // Each purchase gets its own write transaction, as a sale's transaction would wrap
        // record_purchase.
        return db->write_value([&](db::Tx& tx) { return ClientesService::record_purchase(tx, org, compra, common::now_utc()); });
    }
    // Empty when there is no such customer.
    json::object find(std::string_view prefijo, std::string_view cedula) {
        // value_or turns not found into an empty object, so expectations can compare or test
        // emptiness directly.
        return ClientesService(*ctx).find_by_document(owner, prefijo, cedula).value_or(json::object{});
    }
    std::vector<std::string> names(std::string_view search) {
        std::vector<std::string> out;
        for (const auto& c : ClientesService(*ctx).search_by_name(owner, search)) out.emplace_back(c.at("nombre").as_string());
        return out;
    }
    std::int64_t debt(const std::string& id) {
        return db->read_value([&](db::Tx& tx) {
            // Debt is read from the table because the lookup JSON does not carry it.
            return tx.query("SELECT deuda_usd_cents FROM clientes WHERE _id = $1", {id}).rows.at(0).integer(0);
        });
    }

    auth::testing::RecordingMailer mailer;
    std::optional<Context> ctx;
    http::Actor owner;
};

TEST_P(ClientesServiceTest, EachSaleUpdatesItsCustomerByDocument) {
    const Documento maria{"V", "12345678"};
    const auto id = buy({maria, "María Pérez", "04141234567", "maria@correo.example", json::object{{"cumple_1", "1990-05-20"}}, 2500});
    // A later sale names her with less: what it leaves out stays; the count and the debt add up.
    EXPECT_EQ(buy({maria, "", "", "", json::object{{"talla_2", "M"}}, 1000}), id);
    EXPECT_EQ(buy({maria, "María P. de López", "", "", {}, 0}), id);
    // The debts add up: 2500 + 1000 + 0 = 3500.
    EXPECT_EQ(debt(id), 3500);

    // The name comes from the last sale, the phone and e-mail from the first, both custom values
    // are merged, and the count is 3.
    EXPECT_EQ(find("V", "12345678"), json::parse(R"({"_id": ")" + id + R"(", "nombre": "María P. de López",
        "cedula_prefijo": "V", "cedula": "12345678", "cedula_full": "V-12345678", "telefono_prefijo": "0414",
        "telefono": "1234567", "email": "maria@correo.example", "descuentos": [],
        "custom_field_values": {"cumple_1": "1990-05-20", "talla_2": "M"}, "cantidad_compras": 3})"));

    // The same digits under another letter are another customer.
    const auto company = buy({{"J", "123456789"}, "Inversiones 2000", "02121234567", "", {}, 0});
    EXPECT_NE(company, id);
    // "12345678-9" is found because the hyphen is dropped, leaving 9 digits under J.
    EXPECT_EQ(find("J", "12345678-9").at("cedula_full"), "J-12345678-9");
    // 0212 is not a mobile prefix, so the whole number stays in telefono.
    EXPECT_EQ(find("J", "12345678-9").at("telefono"), "02121234567");
    // María was created before the company, so the any-letter lookup answers her.
    EXPECT_EQ(find("", "12345678").at("_id"), id.c_str());  // any letter: the oldest
}

TEST_P(ClientesServiceTest, LookupsFindOnlyThisBusinessesCustomers) {
    const auto other = auth::testing::owner_of_new_business(*ctx, mailer, "otra@negova.example");
    buy({{"V", "20111222"}, "José Ñáñez", "", "", {}, 0}, &other);
    for (const auto& [prefijo, cedula] : std::initializer_list<std::pair<const char*, const char*>>{
             {"V", "20111222"}, {"E", "20111222"}, {"V", ""}, {"X", "20111222"}, {"V", "abc"}}) {
        EXPECT_TRUE(find(prefijo, cedula).empty()) << prefijo << cedula;
    }
    EXPECT_TRUE(names("jose").empty());
}

TEST_P(ClientesServiceTest, NameSearchIgnoresCaseAndAccentsAndShowsTheTenMostFrequent) {
    // Customer i buys i + 1 times, so "Cliente Frecuente 11" has 12 purchases and "Cliente
    // Frecuente 0" has 1.
    for (int i = 0; i < 12; ++i) {
        const Documento d{"V", std::to_string(10000000 + i)};
        for (int purchases = 0; purchases <= i; ++purchases) buy({d, "Cliente Frecuente " + std::to_string(i), "", "", {}, 0});
    }
    buy({{"V", "30000000"}, "María Ñáñez", "", "", {}, 0});
    buy({{"V", "30000001"}, "Descuento 100%", "", "", {}, 0});

    // An uppercase query without accents still finds the accented name.
    EXPECT_EQ(names("MARIA nanez"), std::vector<std::string>{"María Ñáñez"});
    const auto frequent = names("frecuente");
    // Twelve names match but only kMaxNameMatches (10) come back, most purchases first: 11 down to
    // 2, leaving 1 and 0 out.
    ASSERT_EQ(frequent.size(), 10u);
    EXPECT_EQ(frequent.front(), "Cliente Frecuente 11");
    EXPECT_EQ(frequent.back(), "Cliente Frecuente 2");
    EXPECT_EQ(names("100%"), std::vector<std::string>{"Descuento 100%"});
    // As a LIKE wildcard, "_" would match "Descuento 100%"; the empty answer shows it is taken as
    // text.
    EXPECT_TRUE(names("0_").empty());  // wildcards are text
    EXPECT_TRUE(names("' OR 1=1 --").empty());
    // Fewer than 2 characters remain after folding, so the search is refused with 422.
    EXPECT_EQ(status_of([&] { names(" m "); }), 422);
}

NEGOVA_ON_BOTH_DATABASES(ClientesServiceTest);

}  // namespace
}  // namespace negova::modules::clientes
