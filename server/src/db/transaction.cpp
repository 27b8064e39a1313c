/*
 * Runs store work inside database transactions on one Connection. run_transaction wraps a callback
 * in the given begin statement and COMMIT, rolling back on any throw. run_grouped runs several
 * writes in one transaction, each under a savepoint, so one write's error is stored in its
 * GroupedWrite and undone while the rest commit. TxImpl is the handle callbacks see: once a
 * statement throws it marks itself failed and refuses more. read_joined lets a nested read of the
 * same Database on one thread reuse the outer Tx.
 */
#include "db/driver.hpp"

#include <utility>

namespace negova::db {
namespace {

class TxImpl final : public Tx {
public:
    TxImpl(Connection& connection, Kind kind) : connection_(connection), kind_(kind) {}

    Kind kind() const override { return kind_; }

    Result query(std::string_view sql, std::span<const Value> params) override {
        return guarded([&] { return connection_.query(sql, params); }, params);
    }

    std::int64_t execute(std::string_view sql, std::span<const Value> params) override {
        return guarded([&] { return connection_.execute(sql, params); }, params);
    }

    bool failed() const { return failed_; }

private:
    template <class F>
    auto guarded(F&& run, std::span<const Value> params) -> decltype(run()) {
        // Refusing here keeps later statements off a transaction that a failed statement has
        // already spoiled.
        if (failed_) throw DbError(DbError::Code::other, "transaction already failed; no further statements run");
        for (const auto& value : params) {
            if (const auto* text = std::get_if<std::string>(&value)) check_text_value(*text);
        }
        try {
            return run();
        } catch (...) {
            // Marking before rethrowing lets run_transaction and run_grouped refuse to commit even
            // when the callback catches this exception.
            failed_ = true;
            throw;
        }
    }

    Connection& connection_;
    Kind kind_;
    bool failed_ = false;
};

void rollback_quietly(Connection& connection) {
    // The original failure is what the caller needs; a failed rollback only leaves a
    // connection the pool will discard.
    try {
        if (!connection.broken() && connection.in_transaction()) connection.control("ROLLBACK");
    } catch (const DbError&) {
    }
}

struct OpenRead {
    const Database* owner = nullptr;
    Tx* tx = nullptr;
};
thread_local OpenRead open_read;

}  // namespace

void read_joined(const Database& owner, const std::function<void(Tx&)>& work,
                 const std::function<void(const std::function<void(Tx&)>&)>& open) {
    // A read nested inside an open read of the same Database runs on the outer Tx instead of
    // opening a second transaction.
    if (open_read.owner == &owner) return work(*open_read.tx);
    open([&](Tx& tx) {
        struct Restore {
            OpenRead outer;
            ~Restore() { open_read = outer; }
        } restore{std::exchange(open_read, OpenRead{&owner, &tx})};
        work(tx);
    });
}

void check_text_value(const std::string& text) {
    // libpq reads text parameters up to the first NUL, so such a value would be stored cut short.
    if (text.find('\0') != std::string::npos) {
        throw DbError(DbError::Code::check_violation, "text value contains a NUL byte");
    }
}

void run_transaction(Connection& connection, Kind kind, std::string_view begin, const std::function<void(Tx&)>& work) {
    connection.control(begin);
    TxImpl tx(connection, kind);
    try {
        work(tx);
    } catch (...) {
        rollback_quietly(connection);
        throw;
    }
    // work returned normally, but a statement inside it threw and was caught, so nothing is
    // committed.
    if (tx.failed()) {
        rollback_quietly(connection);
        throw DbError(DbError::Code::other, "a statement failed inside the transaction; nothing was written");
    }
    try {
        connection.control("COMMIT");
    } catch (...) {
        rollback_quietly(connection);
        throw;
    }
}

void run_grouped(Connection& connection, Kind kind, std::string_view begin, std::span<GroupedWrite* const> writes) {
    connection.control(begin);
    try {
        for (auto* write : writes) {
            write->error = nullptr;
            connection.control("SAVEPOINT grouped_write");
            TxImpl tx(connection, kind);
            try {
                (*write->work)(tx);
                if (tx.failed()) {
                    throw DbError(DbError::Code::other, "a statement failed inside the transaction; nothing was written");
                }
            } catch (const DbError& error) {
                // A retryable error ends the whole group so the caller can retry everything,
                // rather than being kept as one write's error.
                if (error.code == DbError::Code::retryable) throw;
                write->error = std::current_exception();
            } catch (...) {
                write->error = std::current_exception();
            }
            // Some failures (a full disk, an I/O error) end the whole transaction, not only the savepoint.
            if (write->error && !connection.in_transaction()) std::rethrow_exception(write->error);
            if (write->error) connection.control("ROLLBACK TO grouped_write");
            connection.control("RELEASE grouped_write");
        }
        connection.control("COMMIT");
    } catch (...) {
        rollback_quietly(connection);
        throw;
    }
}

}  // namespace negova::db
