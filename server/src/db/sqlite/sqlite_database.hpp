#pragma once

#include "db/driver.hpp"
#include "db/sqlite/sqlite_connection.hpp"

#include <vector>

namespace negova::db {

/// SQLite in WAL mode: one writer connection, so writes queue here instead of failing busy,
/// and a pool of reader connections that read their own snapshots beside the writer.
/// Writes that queue up while one commits are committed together, each in its own savepoint,
/// so they share one sync of the file instead of paying one each.
class SqliteDatabase final : public Driver {
public:
    SqliteDatabase(const std::filesystem::path& data_dir, const Options& options);
    ~SqliteDatabase() override;

    Kind kind() const override { return Kind::sqlite; }
    void read(const std::function<void(Tx&)>& work) override;
    void write(const std::function<void(Tx&)>& work) override;
    void write_alone(const std::function<void(Tx&)>& work) override;
    void close() override;

private:
    std::unique_ptr<SqliteConnection> take_reader();
    void give_back(std::unique_ptr<SqliteConnection> reader);
    void commit_group(std::span<GroupedWrite* const> group);

    std::filesystem::path file_;
    Options options_;
    WorkGate gate_;

    std::mutex write_mutex_;
    std::unique_ptr<SqliteConnection> writer_;

    std::mutex queue_mutex_;
    std::condition_variable queue_turn_;
    std::vector<GroupedWrite*> queued_;
    bool committing_ = false;

    std::mutex readers_mutex_;
    std::condition_variable reader_free_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_readers_;
    int readers_open_ = 0;
};

}  // namespace negova::db
