/*
 * Tests SupportService against a store with a clock the fixture controls. A stored report keeps
 * its sender and full body, and the listed message is cut at a character boundary. Malformed or
 * oversized bodies are refused with nothing stored. The per-person limit holds across sessions
 * until the window has passed.
 */
#include "modules/support/support_service.hpp"

#include "common/validation.hpp"
#include "db/test_store.hpp"
#include "http/errors.hpp"
#include "http/testing/status_of.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace negova::modules::support {
namespace {

namespace json = boost::json;
using http::testing::status_of;

const json::value kReport = json::parse(R"({"ruta":"/ventas/nueva?x=1","error_message":"Error 500",
    "error_details":{"source":"toast","network":{"online":true}},"user_notes":"",
    "client_info":{"app_version":"1.183.0"}})");

class SupportServiceTest : public db::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // When the store fixture provides no database, service stays empty.
        if (!db) return;
        // The clock reads the fixture's `now`, so a test moves time by changing that member.
        service.emplace(*db, [this] { return now; });
    }
    common::Instant now = common::parse_iso8601("2025-03-01T12:00:00Z");
    http::Actor actor{"u1", "o1", "owner", {}, "s1", http::Credential::cookie};
    std::optional<SupportService> service;
};

TEST_P(SupportServiceTest, KeepsTheWholeReportWithItsSender) {
    service->report_error(actor, kReport);
    const auto stored = service->latest(5);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("ruta"), "/ventas/nueva?x=1");
    EXPECT_EQ(stored[0].at("error_message"), "Error 500");
    EXPECT_EQ(stored[0].at("org_id"), "o1");
    EXPECT_EQ(stored[0].at("session_id"), "s1");
    EXPECT_EQ(stored[0].at("report"), kReport);
}

// The short form keeps whole characters: an accent at the end stays, a cut never splits one.
TEST_P(SupportServiceTest, ShortensTheListedMessageAtACharacterBoundary) {
    // 2001 bytes: one over kMaxMessage, with the last character split by the cut, so only the 1999
    // 'a's may be listed.
    const std::string long_message = std::string(1999, 'a') + "ó";
    for (const auto& message : {std::string("Falló"), long_message}) {
        service->report_error(actor, json::object{{"error_message", message}});
    }
    const auto stored = service->latest(5);
    ASSERT_EQ(stored.size(), 2u);
    std::vector<std::string> listed;
    for (const auto& r : stored) listed.emplace_back(r.at("error_message").as_string());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Falló"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), std::string(1999, 'a')), listed.end());
}

TEST_P(SupportServiceTest, RefusesBadAndOversizedReports) {
    auto big = kReport.as_object();
    // A note of kMaxReportBytes alone pushes the serialized report past the limit.
    big["user_notes"] = std::string(kMaxReportBytes, 'a');
    struct Case {
        std::string what;
        json::value body;
        int status;
    };
    const Case cases[] = {
        {"not an object", json::parse("[1]"), 422},
        {"no message", json::parse(R"({"ruta":"/home"})"), 422},
        {"message not text", json::parse(R"({"error_message":5})"), 422},
        {"too big", big, 413},
    };
    for (const auto& c : cases) EXPECT_EQ(status_of([&] { service->report_error(actor, c.body); }), c.status) << c.what;
    EXPECT_EQ(service->latest(5).size(), 0u);
}

TEST_P(SupportServiceTest, LimitsReportsPerPerson) {
    // Ten reports fill the window, so the eleventh is refused, and so is one from a new session of
    // the same user.
    for (int i = 0; i < kReportsPerWindow; ++i) service->report_error(actor, kReport);
    EXPECT_EQ(status_of([&] { service->report_error(actor, kReport); }), 429);
    auto signed_in_again = actor;
    signed_in_again.session_id = "s2";
    EXPECT_EQ(status_of([&] { service->report_error(signed_in_again, kReport); }), 429);
    auto other = actor;
    other.user_id = "u2";
    // Another user keeps a separate count.
    EXPECT_EQ(status_of([&] { service->report_error(other, kReport); }), 200);
    // Moving exactly one window ahead releases the limit, since only reports created after now
    // minus the window are counted.
    now += kReportWindow;
    EXPECT_EQ(status_of([&] { service->report_error(actor, kReport); }), 200);
    // The ten reports, plus the other user's, plus the one after the window.
    EXPECT_EQ(service->latest(100).size(), static_cast<std::size_t>(kReportsPerWindow + 2));
}

NEGOVA_ON_BOTH_DATABASES(SupportServiceTest);

}  // namespace
}  // namespace negova::modules::support
