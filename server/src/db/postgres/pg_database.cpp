#include "db/postgres/pg_database.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

namespace negova::db {
namespace {

constexpr auto kCheckoutWait = std::chrono::seconds(30);
// Any constant will do: every process of this program takes the same key.
constexpr std::int64_t kMigrationLockKey = 0x4E45474F56;
constexpr std::string_view kBeginWrite = "BEGIN ISOLATION LEVEL SERIALIZABLE";
constexpr std::string_view kBeginRead = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

}  // namespace

/// A pooled connection on loan; goes back (or away, when broken) however the work ends.
class PgDatabase::Lease {
public:
    Lease(PgDatabase& owner, std::unique_ptr<PgConnection> connection)
        : owner_(&owner), connection_(std::move(connection)) {}
    Lease(Lease&& other) noexcept : owner_(other.owner_), connection_(std::move(other.connection_)) {}
    ~Lease() {
        if (connection_) owner_->give_back(std::move(connection_));
    }
    PgConnection& operator*() { return *connection_; }
    PgConnection* operator->() { return connection_.get(); }

private:
    PgDatabase* owner_;
    std::unique_ptr<PgConnection> connection_;
};

PgDatabase::PgDatabase(std::string url, const Options& options) : url_(std::move(url)), options_(options) {
    // Connect once now so a wrong URL or a down server stops start-up with libpq's reason.
    give_back(std::make_unique<PgConnection>(url_));
    std::lock_guard lock(mutex_);
    open_ = 1;
}

PgDatabase::~PgDatabase() { close(); }

PgDatabase::Lease PgDatabase::checkout() {
    std::unique_lock lock(mutex_);
    const int most = std::max(1, options_.pool_size);
    if (!free_.wait_for(lock, kCheckoutWait, [&] { return !idle_.empty() || open_ < most; })) {
        throw DbError(DbError::Code::other, "no PostgreSQL connection came free in time");
    }
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<PgConnection>(url_));
    } catch (const std::runtime_error& error) {
        lock.lock();
        --open_;
        free_.notify_one();
        throw DbError(DbError::Code::other, error.what());
    }
}

void PgDatabase::give_back(std::unique_ptr<PgConnection> connection) {
    std::lock_guard lock(mutex_);
    if (!connection->broken() && !connection->in_transaction()) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    free_.notify_one();
}

void PgDatabase::transaction(std::string_view begin, const std::function<void(Tx&)>& work) {
    // An idle connection may have lost its server (restart, idle time-out); the failed BEGIN
    // reveals it, and the transaction starts again on a fresh connection.
    for (int tries = std::max(1, options_.pool_size) + 1;; --tries) {
        auto connection = checkout();
        bool started = false;
        try {
            run_transaction(*connection, Kind::postgresql, begin, [&](Tx& tx) {
                started = true;
                work(tx);
            });
            return;
        } catch (const DbError&) {
            if (started || !connection->broken() || tries <= 1) throw;
        }
    }
}

void PgDatabase::read(const std::function<void(Tx&)>& work) {
    read_joined(*this, work, [this](const std::function<void(Tx&)>& joined) {
        WorkGate::Pass pass(gate_);
        transaction(kBeginRead, joined);
    });
}

// Writers that lost a serialization conflict retry one at a time: a crowd of them retrying
// together on the same rows (a sale counter) keeps failing each other until they give up.
void PgDatabase::write(const std::function<void(Tx&)>& work) {
    WorkGate::Pass pass(gate_);
    bool retrying = false;
    with_write_retry([&] {
        std::unique_lock turn(retry_turn_, std::defer_lock);
        if (std::exchange(retrying, true)) turn.lock();
        transaction(kBeginWrite, work);
    });
}

void PgDatabase::write_alone(const std::function<void(Tx&)>& work) {
    WorkGate::Pass pass(gate_);
    auto connection = checkout();
    // A session lock taken before BEGIN: the transaction's snapshot then already shows what
    // the process that held the lock before us committed.
    const Value key = kMigrationLockKey;
    connection->query("SELECT pg_advisory_lock($1)", {&key, 1});
    try {
        with_write_retry([&] { run_transaction(*connection, Kind::postgresql, kBeginWrite, work); });
    } catch (...) {
        if (!connection->broken()) connection->query("SELECT pg_advisory_unlock($1)", {&key, 1});
        throw;
    }
    connection->query("SELECT pg_advisory_unlock($1)", {&key, 1});
}

void PgDatabase::close() {
    if (!gate_.close_and_wait()) return;
    std::lock_guard lock(mutex_);
    idle_.clear();
    open_ = 0;
}

}  // namespace negova::db
