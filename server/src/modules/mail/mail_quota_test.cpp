/*
 * Walks the three limits with small numbers (3 per address, 2 per organization, 6 overall, a
 * 60-minute window) at a fixed instant, on each database kind.
 */
#include "modules/mail/mail_quota.hpp"

#include "db/test_store.hpp"
#include "http/testing/status_of.hpp"

#include <gtest/gtest.h>

namespace negova::modules::mail {
namespace {

using http::testing::status_of;

class MailQuotaTest : public db::testing::StoreTest {
protected:
    // Each take runs in its own write transaction and answers 200 when nothing was thrown, else
    // the error's status.
    int take(const MailRequester& requester) {
        return status_of([&] { db->write([&](db::Tx& tx) { take_mail_quota(tx, limits, requester, now); }); });
    }
    MailLimits limits{.window = std::chrono::minutes(60), .per_client = 3, .per_organization = 2, .overall = 6};
    common::Instant now = common::parse_iso8601("2026-03-01T12:00:00Z");
};

TEST_P(MailQuotaTest, EachLimitRefusesOnlyItsOwnRequestsUntilTheWindowPasses) {
    // Three rows from one address reach per_client 3, so the fourth is refused and a fourth row
    // never lands.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(take({"10.0.0.1", ""}), 200);
    EXPECT_EQ(take({"10.0.0.1", ""}), 429) << "the fourth from one address";
    EXPECT_EQ(take({"10.0.0.1", "org-a"}), 429) << "a refused request counts nothing, and an organization does not lift it";

    // Rows now number 5, two of them org-a, so a third org-a request is refused. An org-b request
    // brings the total to 6, the overall limit.
    EXPECT_EQ(take({"10.0.0.2", "org-a"}), 200);
    EXPECT_EQ(take({"10.0.0.3", "org-a"}), 200);
    EXPECT_EQ(take({"10.0.0.4", "org-a"}), 429) << "the third invitation of one organization";
    EXPECT_EQ(take({"10.0.0.4", "org-b"}), 200);
    EXPECT_EQ(take({"", ""}), 429) << "the overall ceiling holds for the service's own work too";

    // At 13:01 the window starts at 12:01, so all six rows stamped 12:00 are deleted before
    // counting, and only the new one remains.
    now += std::chrono::minutes(61);
    EXPECT_EQ(take({"10.0.0.1", "org-a"}), 200);
    const auto kept = db->read_value([](db::Tx& tx) { return tx.query("SELECT COUNT(*) FROM mail_requests").rows[0].integer(0); });
    EXPECT_EQ(kept, 1) << "requests older than the window are dropped";
}

NEGOVA_ON_BOTH_DATABASES(MailQuotaTest);

}  // namespace
}  // namespace negova::modules::mail
