/*
 * Declares one SQLite connection, opened either as the writer or as a reader, that runs
 * parameterised queries, statements that return a count, and transaction control text behind the
 * Connection interface. It owns the raw sqlite3 handle and a cache of prepared statements, so
 * copying is deleted.
 */
#pragma once

#include "db/driver.hpp"

#include <sqlite3.h>


namespace negova::db {

/// One SQLite connection with its prepared statements kept for reuse.
class SqliteConnection final : public Connection {
public:
    enum class Role { writer, reader };
    SqliteConnection(const std::filesystem::path& file, Role role, int busy_timeout_ms);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Result query(std::string_view sql, std::span<const Value> params) override;
    std::int64_t execute(std::string_view sql, std::span<const Value> params) override;
    void control(std::string_view sql) override;
    bool in_transaction() override;
    // Always false, so a SQLite connection never reports itself broken.
    bool broken() override { return false; }

private:
    class Statement;
    void close_now();
    Result switch_to_wal(int busy_timeout_ms);
    sqlite3_stmt* prepare(std::string_view sql);
    void bind(sqlite3_stmt* stmt, std::span<const Value> params);
    [[noreturn]] void fail(int code);
    std::string unique_constraint_name(const std::string& message, bool primary_key);

    sqlite3* db_ = nullptr;
    StatementCache<sqlite3_stmt*> statements_;
};

}  // namespace negova::db
