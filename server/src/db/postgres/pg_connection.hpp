#pragma once

#include "db/driver.hpp"

#include <libpq-fe.h>


namespace negova::db {

/// One libpq connection with its named prepared statements kept for reuse.
class PgConnection final : public Connection {
public:
    /// Throws std::runtime_error with libpq's reason (never the URL, which may hold a password).
    explicit PgConnection(const std::string& url);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    Result query(std::string_view sql, std::span<const Value> params) override;
    std::int64_t execute(std::string_view sql, std::span<const Value> params) override;
    void control(std::string_view sql) override;
    bool in_transaction() override;
    bool broken() override;

private:
    using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;
    PgResult run(std::string_view sql, std::span<const Value> params);
    [[noreturn]] void fail(const PGresult* result);

    PGconn* conn_ = nullptr;
    StatementCache<std::string> statements_;  // SQL text → prepared statement name
    std::size_t next_statement_ = 0;
};

}  // namespace negova::db
