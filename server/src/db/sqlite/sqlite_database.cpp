#include "db/sqlite/sqlite_database.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

namespace negova::db {

namespace {

// Every connection is used by one thread at a time (NOMUTEX), so SQLite's global memory
// statistics, which take a process-wide mutex on every allocation, only cost. Setting it
// must come before SQLite initialises; a later call is refused and changes nothing.
void configure_library_once() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& data_dir, const Options& options)
    : file_(data_dir / "negova.db"), options_(options) {
    configure_library_once();
    std::error_code error;
    std::filesystem::create_directories(data_dir, error);
    if (error) throw std::runtime_error("no se pudo crear la carpeta de datos " + data_dir.string() + ": " + error.message());
    writer_ = std::make_unique<SqliteConnection>(file_, SqliteConnection::Role::writer, options_.busy_timeout_ms);
}

SqliteDatabase::~SqliteDatabase() { close(); }

std::unique_ptr<SqliteConnection> SqliteDatabase::take_reader() {
    std::unique_lock lock(readers_mutex_);
    const int most = std::max(1, options_.pool_size);
    reader_free_.wait(lock, [&] { return !idle_readers_.empty() || readers_open_ < most; });
    if (!idle_readers_.empty()) {
        auto reader = std::move(idle_readers_.back());
        idle_readers_.pop_back();
        return reader;
    }
    ++readers_open_;
    lock.unlock();
    try {
        return std::make_unique<SqliteConnection>(file_, SqliteConnection::Role::reader, options_.busy_timeout_ms);
    } catch (...) {
        lock.lock();
        --readers_open_;
        reader_free_.notify_one();
        throw;
    }
}

void SqliteDatabase::give_back(std::unique_ptr<SqliteConnection> reader) {
    std::lock_guard lock(readers_mutex_);
    if (reader && !reader->in_transaction()) {
        idle_readers_.push_back(std::move(reader));
    } else {
        --readers_open_;
    }
    reader_free_.notify_one();
}

void SqliteDatabase::read(const std::function<void(Tx&)>& work) {
    read_joined(*this, work, [this](const std::function<void(Tx&)>& joined) {
        WorkGate::Pass pass(gate_);
        auto reader = take_reader();
        try {
            run_transaction(*reader, Kind::sqlite, "BEGIN", joined);
        } catch (...) {
            give_back(std::move(reader));
            throw;
        }
        give_back(std::move(reader));
    });
}

// The first writer to find no group committing leads: it takes every write queued so far and
// commits them as one; the others wait for their result.
void SqliteDatabase::write(const std::function<void(Tx&)>& work) {
    refuse_nested_write();
    WorkGate::Pass pass(gate_);
    GroupedWrite mine{.work = &work};
    std::unique_lock lock(queue_mutex_);
    queued_.push_back(&mine);
    queue_turn_.wait(lock, [&] { return mine.finished || !committing_; });
    if (!mine.finished) {
        committing_ = true;
        const auto group = std::exchange(queued_, {});
        lock.unlock();
        commit_group(group);
        lock.lock();
        for (auto* write : group) write->finished = true;
        committing_ = false;
        queue_turn_.notify_all();
    }
    lock.unlock();
    if (mine.error) std::rethrow_exception(mine.error);
}

void SqliteDatabase::commit_group(std::span<GroupedWrite* const> group) {
    try {
        with_write_retry([&] {
            std::lock_guard lock(write_mutex_);
            // IMMEDIATE takes the file's write lock up front, so another process makes us wait
            // (then retry) before any work runs instead of failing half-way through it.
            run_grouped(*writer_, Kind::sqlite, "BEGIN IMMEDIATE", group);
        });
    } catch (...) {
        for (auto* write : group) write->error = std::current_exception();
    }
}

// Never grouped: a migration commits or fails in a transaction of its own.
void SqliteDatabase::write_alone(const std::function<void(Tx&)>& work) {
    WorkGate::Pass pass(gate_);
    with_write_retry([&] {
        std::lock_guard lock(write_mutex_);
        run_transaction(*writer_, Kind::sqlite, "BEGIN IMMEDIATE", work);
    });
}

void SqliteDatabase::close() {
    if (!gate_.close_and_wait()) return;
    std::scoped_lock lock(write_mutex_, readers_mutex_);
    idle_readers_.clear();
    readers_open_ = 0;
    writer_.reset();
}

}  // namespace negova::db
