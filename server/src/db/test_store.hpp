#pragma once
// Store tests run on both databases: SQLite in a fresh temporary folder, and PostgreSQL in a
// fresh database made from NEGOVA_TEST_PG_URL (skipped with a message when it is not set).

#include "db/driver.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace negova::db::testing {

/// An empty place for a store, removed afterwards: a folder, or a PostgreSQL database.
class TestStore {
public:
    explicit TestStore(Kind kind);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    /// Opens the store with migrations applied, as the service does.
    std::unique_ptr<Database> open(const Options& options = {}) const;
    /// Opens without migrations, for tests that apply their own.
    std::unique_ptr<Driver> open_driver(const Options& options = {}) const;

    Kind kind() const { return kind_; }
    const std::filesystem::path& folder() const { return folder_; }
    /// Runs one statement outside the store, as the database owner (PostgreSQL only).
    void admin(const std::string& sql) const;

private:
    Kind kind_;
    std::filesystem::path folder_;
    std::string url_;
    std::string database_;
};

/// Fixture for tests parameterised by database kind; `db` is opened with migrations applied
/// unless a derived fixture clears `open_db`.
class StoreTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool open_db = true;
    std::optional<TestStore> store;
    std::unique_ptr<Database> db;
};

std::string kind_label(const ::testing::TestParamInfo<Kind>& info);

}  // namespace negova::db::testing

#define NEGOVA_ON_BOTH_DATABASES(suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Db, suite,                                                                    \
                             ::testing::Values(::negova::db::Kind::sqlite, ::negova::db::Kind::postgresql), \
                             ::negova::db::testing::kind_label)
