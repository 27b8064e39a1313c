/*
 * Checks the store's rules on cash sessions, using rows written with the cash_testing helpers.
 * There can be at most one open session per organization and warehouse, and organization-wide
 * sessions take one slot of their own. A session's state must agree with its closing moment, and
 * purge_history removes only the named organization's rows. The fixture is parameterized and
 * instantiated through NEGOVA_ON_BOTH_DATABASES.
 */
#include "modules/cajas/cash_history.hpp"

#include "db/test_store.hpp"
#include "modules/cajas/cash_testing.hpp"

#include <gtest/gtest.h>

namespace negova::modules::cajas {
namespace {

using testing::history_rows;
using testing::insert_movement;
using testing::insert_session;

constexpr const char* kClosed = "2026-12-16T22:00:00.000Z";

class CashHistoryTest : public db::testing::StoreTest {
protected:
    // Whether the store accepts the session; a refusal must be the open-session index.
    bool accepted(const std::string& org, const std::string& warehouse, const std::string& closed_at = {}) {
        // Each insert gets its own write, so a refused one leaves the earlier rows in place; any
        // other DbError fails the expectation and still answers false.
        try {
            db->write([&](db::Tx& tx) { insert_session(tx, org, warehouse, closed_at); });
            return true;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.code, db::DbError::Code::unique_violation) << e.what();
            return false;
        }
    }
};

TEST_P(CashHistoryTest, OneOpenSessionPerOrganizationAndWarehouse) {
    struct Step {
        const char* what;
        std::string org, warehouse, closed_at;
        bool accepted;
    };
    // Steps run in order and build on each other: the closed session is accepted beside the open
    // one from the first step, and an organization-wide session (stored with a NULL warehouse) is
    // still refused the second time.
    const Step steps[] = {
        {"first open session of a warehouse", "org-a", "w1", "", true},
        {"a second open session of that warehouse", "org-a", "w1", "", false},
        {"a closed session of that warehouse", "org-a", "w1", kClosed, true},
        {"another warehouse", "org-a", "w2", "", true},
        {"organization-wide", "org-a", "", "", true},
        {"a second organization-wide", "org-a", "", "", false},
        {"the same warehouse in another organization", "org-b", "w1", "", true},
        {"organization-wide in another organization", "org-b", "", "", true},
    };
    for (const auto& s : steps) EXPECT_EQ(accepted(s.org, s.warehouse, s.closed_at), s.accepted) << s.what;

    db->write([&](db::Tx& tx) {
        // Closes every w1 session of org-a, the already closed one included, which frees the open
        // slot.
        tx.execute("UPDATE cajas_sesiones SET estado = 'cerrada', closed_at = $2 WHERE org_id = $1 AND warehouse_id = 'w1'",
                   {std::string("org-a"), std::string(kClosed)});
    });
    EXPECT_TRUE(accepted("org-a", "w1")) << "open again after closing";

    // The state and the closing moment cannot disagree.
    EXPECT_THROW(db->write([&](db::Tx& tx) {
        // The org-b w1 session is open with a NULL closed_at, so this update would leave estado
        // and closed_at in conflict.
        tx.execute("UPDATE cajas_sesiones SET estado = 'cerrada' WHERE org_id = 'org-b' AND warehouse_id = 'w1'");
    }),
                 db::DbError);
}

TEST_P(CashHistoryTest, PurgeDeletesOnlyThatOrganizationsSessionsAndMovements) {
    db->write([&](db::Tx& tx) {
        // Two sessions and two movements per organization, which is why the untouched one must
        // still count 4.
        for (const std::string org : {"org-a", "org-b"}) {
            const auto closed = insert_session(tx, org, "w1", kClosed);
            const auto open = insert_session(tx, org, "");
            insert_movement(tx, org, closed, "egreso");
            insert_movement(tx, org, open, "ingreso");
        }
    });
    db->write([&](db::Tx& tx) { purge_history(tx, "org-a"); });
    db->read([&](db::Tx& tx) {
        EXPECT_EQ(history_rows(tx, "org-a"), 0);
        EXPECT_EQ(history_rows(tx, "org-b"), 4);
    });
}

NEGOVA_ON_BOTH_DATABASES(CashHistoryTest);

}  // namespace
}  // namespace negova::modules::cajas
