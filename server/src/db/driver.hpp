#pragma once
// What the two drivers share below the public Database interface.

#include "db/database.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <unordered_map>

namespace negova::db {

/// One driver connection; used by one thread at a time.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Result query(std::string_view sql, std::span<const Value> params) = 0;
    virtual std::int64_t execute(std::string_view sql, std::span<const Value> params) = 0;
    /// BEGIN, COMMIT or ROLLBACK. Throws DbError; a COMMIT the database turned into a rollback throws too.
    virtual void control(std::string_view sql) = 0;
    virtual bool in_transaction() = 0;
    /// True when the link to the database is lost and the connection must be replaced.
    virtual bool broken() = 0;
};

/// A database as the migration runner sees it.
class Driver : public Database {
public:
    /// A write transaction that no other process runs at the same time (migrations).
    virtual void write_alone(const std::function<void(Tx&)>& work) = 0;
};

/// Opens a driver without applying migrations.
std::unique_ptr<Driver> open_driver(const std::string& url, const std::filesystem::path& data_dir,
                                    const Options& options);

/// One attempt at a transaction on `connection`: `begin`, `work`, COMMIT; ROLLBACK when anything throws.
/// A statement that failed inside `work` dooms the transaction even if `work` caught the error,
/// so both databases behave as PostgreSQL does.
void run_transaction(Connection& connection, Kind kind, std::string_view begin, const std::function<void(Tx&)>& work);

/// One caller's work in a grouped write, and what became of it.
struct GroupedWrite {
    const std::function<void(Tx&)>* work = nullptr;
    std::exception_ptr error;
    bool finished = false;
};

/// One attempt at many callers' work in a single transaction, each in its own savepoint: a work
/// that throws, or whose statement failed, is undone alone and keeps its error in `error`; the rest
/// commit together. Throws, with nothing written, when the transaction as a whole fails: at begin
/// or commit, on a retryable error from any work, or when the database dropped the transaction.
void run_grouped(Connection& connection, Kind kind, std::string_view begin, std::span<GroupedWrite* const> writes);

/// Throws std::logic_error when this thread is already inside a write, which would wait for itself.
void refuse_nested_write();

/// A driver's read(): runs `work` in the read transaction this thread already has open on
/// `owner`, else in the one `open` starts. Reads nested inside `work` then join it: one
/// snapshot and one transaction instead of one each.
void read_joined(const Database& owner, const std::function<void(Tx&)>& work,
                 const std::function<void(const std::function<void(Tx&)>&)>& open);

/// Runs `attempt` again, after a short jittered pause, while it throws a retryable DbError;
/// gives up after a bounded number of attempts. Refuses a write started inside another write
/// on the same thread, which would wait for itself on SQLite.
void with_write_retry(const std::function<void()>& attempt);

/// Lets work in until close(), then makes close() wait for the work already inside.
class WorkGate {
public:
    class Pass {
    public:
        explicit Pass(WorkGate& gate);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        WorkGate& gate_;
    };
    /// Answers false when it was already closed.
    bool close_and_wait();

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int inside_ = 0;
    bool closed_ = false;
};

/// Prepared statements keyed by their SQL, found without copying the text on every query.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class T>
using StatementCache = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

/// Parameters are written $1 … $n; this rejects text that could be cut short or misread.
void check_text_value(const std::string& text);

}  // namespace negova::db
