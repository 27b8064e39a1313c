/*
 * Runs concurrency checks against both database kinds, each starting from a contadores table whose
 * one row 'c' holds 0. Many threads drive that counter to show that read-then-write increments
 * lose nothing and that grouped writes still commit or fail one by one. Other checks show that
 * retryable errors rerun the whole callback and that readers are not held back by an open write.
 * They also show that a nested write is refused and that pooled PostgreSQL connections ended by
 * the server are replaced.
 */
#include "db/postgres/pg_connection.hpp"
#include "db/test_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <future>
#include <thread>

namespace negova::db {
namespace {

using namespace std::chrono_literals;
using testing::StoreTest;

class StoreConcurrency : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Skips the schema when the base setup opened no database.
        if (!db) return;
        db->write([](Tx& tx) {
            tx.execute("CREATE TABLE contadores (id TEXT PRIMARY KEY, n INTEGER NOT NULL)");
            tx.execute("INSERT INTO contadores VALUES ('c', 0)");
        });
    }

    std::int64_t counter() {
        return db->read_value(
            [](Tx& tx) { return tx.query("SELECT n FROM contadores WHERE id = 'c'").rows.at(0).integer(0); });
    }
};
NEGOVA_ON_BOTH_DATABASES(StoreConcurrency);

TEST_P(StoreConcurrency, ConcurrentReadThenWriteIncrementsLoseNoUpdate) {
    constexpr int kThreads = 8;
    constexpr int kIncrements = 50;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kIncrements; ++i) {
                try {
                    // Read, then write what was read plus one: the pattern a lost update punishes.
                    db->write([](Tx& tx) {
                        const auto n = tx.query("SELECT n FROM contadores WHERE id = 'c'").rows.at(0).integer(0);
                        tx.execute("UPDATE contadores SET n = $1 WHERE id = 'c'", {n + 1});
                    });
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    // Eight threads times fifty increments must leave exactly 400; a lost update leaves less, and
    // a failed write is counted apart.
    EXPECT_EQ(counter(), kThreads * kIncrements);
}

// Writes that queue behind one another may share one transaction; each still commits or fails
// alone and hands its own result back to its own caller.
TEST_P(StoreConcurrency, EachOfManyConcurrentWritesCommitsOrFailsAlone) {
    constexpr int kThreads = 8;
    constexpr int kWrites = 40;
    std::mutex seen_mutex;
    std::vector<std::int64_t> seen;
    std::atomic<int> refused{0};
    std::atomic<int> doomed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kWrites; ++i) {
                try {
                    const auto n = db->write_value([&](Tx& tx) {
                        const auto after =
                            tx.query("UPDATE contadores SET n = n + 1 WHERE id = 'c' RETURNING n").rows.at(0).integer(0);
                        // A quarter of the writes throw after incrementing, so their step must be
                        // undone without touching the others in the same group.
                        if (i % 4 == 0) throw std::runtime_error("rechazada");
                        if (i % 4 == 1) {
                            try {
                                // Inserting 'c' again breaks the primary key; swallowing the error
                                // still dooms the write, which then fails with DbError.
                                tx.execute("INSERT INTO contadores VALUES ('c', 0)");
                            } catch (const DbError&) {
                            }
                        }
                        return after;
                    });
                    std::lock_guard lock(seen_mutex);
                    seen.push_back(n);
                } catch (const DbError&) {
                    ++doomed;
                } catch (const std::runtime_error&) {
                    ++refused;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // 8 × 40 / 4 = 80 writes of each failing kind; the other 160 commit, so the counter ends at
    // 160 and the committed writes saw exactly 1 through 160.
    constexpr int kEach = kThreads * kWrites / 4;
    EXPECT_EQ(refused, kEach);
    EXPECT_EQ(doomed, kEach);
    EXPECT_EQ(counter(), 2 * kEach);
    std::sort(seen.begin(), seen.end());
    std::vector<std::int64_t> expected(2 * kEach);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(seen, expected);  // every committed write saw its own step, none another's undone one
}

TEST_P(StoreConcurrency, ARetryableFailureRerunsTheWholeCallbackOnAFreshTransaction) {
    int attempts = 0;
    db->write([&](Tx& tx) {
        ++attempts;
        tx.execute("UPDATE contadores SET n = n + 1 WHERE id = 'c'");
        // The first two attempts throw a retryable error after their update, so each is rolled
        // back and the callback runs again; the third commits.
        if (attempts < 3) throw DbError(DbError::Code::retryable, "forced conflict");
    });
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(counter(), 1);  // the two abandoned attempts left nothing behind

    int refused = 0;
    EXPECT_THROW(db->write([&](Tx&) {
        ++refused;
        // A unique violation is not retryable, so the callback runs once and the error reaches the
        // caller.
        throw DbError(DbError::Code::unique_violation, "not retried");
    }),
                 DbError);
    EXPECT_EQ(refused, 1);
}

TEST_P(StoreConcurrency, ARealConflictIsRetriedUntilTheWriteGoesThrough) {
    if (GetParam() == Kind::postgresql) {
        // The first attempt reads the counter, another transaction changes it and commits, and the
        // first one's update then fails with a serialization failure (40001) and runs again.
        int attempts = 0;
        db->write([&](Tx& tx) {
            ++attempts;
            const auto n = tx.query("SELECT n FROM contadores WHERE id = 'c'").rows.at(0).integer(0);
            if (attempts == 1) {
                // The other write runs on its own thread and connection and commits +100 before
                // this attempt writes n + 1; the retry then reads 100 and leaves 101.
                std::async(std::launch::async, [&] {
                    db->write([](Tx& other) { other.execute("UPDATE contadores SET n = n + 100 WHERE id = 'c'"); });
                }).get();
            }
            tx.execute("UPDATE contadores SET n = $1 WHERE id = 'c'", {n + 1});
        });
        EXPECT_EQ(attempts, 2);
        EXPECT_EQ(counter(), 101);
        return;
    }
    // SQLite: another process holds the write lock longer than the busy time-out; the write
    // fails busy, is retried, and goes through once the lock is released.
    db.reset();
    // A 20 ms busy time-out is far shorter than the 150 ms the other handle keeps the lock, so
    // SQLite's own wait gives up and the driver's retry has to carry the write.
    db = store->open({.pool_size = 2, .busy_timeout_ms = 20});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((store->folder() / "negova.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto release = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(150ms);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    int attempts = 0;
    const auto start = std::chrono::steady_clock::now();
    db->write([&](Tx& tx) {
        ++attempts;
        tx.execute("UPDATE contadores SET n = n + 1 WHERE id = 'c'");
    });
    // 100 ms is a lower bound under the 150 ms hold, showing the write waited for the lock rather
    // than going past it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    release.get();
    sqlite3_close(other);
    EXPECT_EQ(attempts, 1);  // BEGIN IMMEDIATE waits before the callback, so it ran once
    EXPECT_EQ(counter(), 1);
}

TEST_P(StoreConcurrency, ReadersAreNotBlockedByAnOpenWriteAndSeeTheLastCommit) {
    std::promise<void> written;
    std::promise<void> read_done;
    auto writer = std::async(std::launch::async, [&] {
        db->write([&](Tx& tx) {
            tx.execute("UPDATE contadores SET n = 42 WHERE id = 'c'");
            // Signals that the update is done but not committed; the callback then holds the
            // transaction open until the reader finishes, for at most 5 s.
            written.set_value();
            read_done.get_future().wait_for(5s);
        });
    });
    written.get_future().wait();
    auto reader = std::async(std::launch::async, [&] { return counter(); });
    ASSERT_EQ(reader.wait_for(3s), std::future_status::ready) << "a read waited for the open write";
    // The reader sees the last committed value, 0, not the open write's 42.
    EXPECT_EQ(reader.get(), 0);
    read_done.set_value();
    writer.get();
    EXPECT_EQ(counter(), 42);
}

TEST_P(StoreConcurrency, AWriteInsideAWriteIsRefusedInsteadOfWaitingForItself) {
    // The inner write runs on the thread already inside a write and throws logic_error instead of
    // waiting for the queue it occupies; the following write shows nothing was left locked.
    EXPECT_THROW(db->write([&](Tx&) { db->write([](Tx&) {}); }), std::logic_error);
    EXPECT_NO_THROW(db->write([](Tx&) {}));
}

TEST_P(StoreConcurrency, PooledConnectionsLostByTheServerAreReplaced) {
    if (GetParam() != Kind::postgresql) GTEST_SKIP() << "PostgreSQL pool only";
    // Put several connections in the pool, then have the server end them all.
    std::vector<std::future<void>> readers;
    // Four overlapping reads, each sleeping 50 ms, make the pool open several connections at once.
    for (int i = 0; i < 4; ++i) {
        readers.push_back(std::async(std::launch::async, [&] {
            db->read([](Tx& tx) { tx.query("SELECT pg_sleep(0.05)"); });
        }));
    }
    for (auto& reader : readers) reader.get();
    const auto name = db->read_value([](Tx& tx) { return tx.query("SELECT current_database()").rows.at(0).text(0); });
    // Ends every server backend attached to this database, including the idle pooled connections.
    store->admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'");

    // Six reads and one write must all succeed on replacement connections.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(counter(), 0);
    EXPECT_NO_THROW(db->write([](Tx& tx) { tx.execute("UPDATE contadores SET n = 7 WHERE id = 'c'"); }));
    EXPECT_EQ(counter(), 7);
}

}  // namespace
}  // namespace negova::db
