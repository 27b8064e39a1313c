#pragma once

#include "db/driver.hpp"
#include "db/postgres/pg_connection.hpp"

#include <vector>

namespace negova::db {

/// PostgreSQL through a small pool of connections. Writes run SERIALIZABLE, so a
/// read-then-write callback behaves as under SQLite's single writer; conflicts are retried.
class PgDatabase final : public Driver {
public:
    PgDatabase(std::string url, const Options& options);
    ~PgDatabase() override;

    Kind kind() const override { return Kind::postgresql; }
    void read(const std::function<void(Tx&)>& work) override;
    void write(const std::function<void(Tx&)>& work) override;
    void write_alone(const std::function<void(Tx&)>& work) override;
    void close() override;

private:
    class Lease;
    Lease checkout();
    void give_back(std::unique_ptr<PgConnection> connection);
    void transaction(std::string_view begin, const std::function<void(Tx&)>& work);

    std::string url_;
    Options options_;
    WorkGate gate_;

    std::mutex retry_turn_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int open_ = 0;
};

}  // namespace negova::db
