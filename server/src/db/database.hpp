#pragma once
// The store seen by services: a database that runs work inside transactions.
// SQL is written once for both drivers with PostgreSQL-style placeholders ($1, $2 …);
// values are always bound, never spliced into the text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace negova::db {

enum class Kind { sqlite, postgresql };

/// Name used in logs and in the health answer: "sqlite" or "postgresql".
std::string_view kind_name(Kind kind);

/// A value bound to a placeholder. Money is cents in an int64_t.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string, bool>;

/// One row of a result; columns are read as text or integers, NULL as nullopt.
class Row {
public:
    /// `names` is shared by the rows of one result, so a Row stays valid when its Result moves.
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<std::optional<std::string>> cells);
    std::size_t size() const { return cells_.size(); }
    bool is_null(std::size_t i) const;
    const std::optional<std::string>& at(std::size_t i) const;
    /// Throws std::out_of_range for an unknown column name.
    const std::optional<std::string>& at(std::string_view column) const;
    std::string text(std::size_t i) const;            // "" for NULL
    std::int64_t integer(std::size_t i) const;        // 0 for NULL; "t"/"f" read as 1/0; throws on other text
    std::string text(std::string_view column) const;
    std::int64_t integer(std::string_view column) const;

private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<std::optional<std::string>> cells_;
};

struct Result {
    std::vector<std::string> columns;
    std::vector<Row> rows;
    bool empty() const { return rows.empty(); }
};

/// A connection inside an open transaction. Valid only within the callback that received it.
class Tx {
public:
    virtual ~Tx() = default;
    virtual Kind kind() const = 0;
    virtual Result query(std::string_view sql, std::span<const Value> params = {}) = 0;
    /// Runs a statement; answers the number of rows it changed.
    virtual std::int64_t execute(std::string_view sql, std::span<const Value> params = {}) = 0;

    Result query(std::string_view sql, std::initializer_list<Value> params) {
        return query(sql, std::span<const Value>(params.begin(), params.size()));
    }
    std::int64_t execute(std::string_view sql, std::initializer_list<Value> params) {
        return execute(sql, std::span<const Value>(params.begin(), params.size()));
    }
};

/// Raised by drivers. `unique_violation` lets repositories turn a constraint into a 409.
struct DbError : std::runtime_error {
    enum class Code { unique_violation, foreign_key_violation, check_violation, retryable, other };
    DbError(Code code, const std::string& what, std::string constraint = {})
        : std::runtime_error(what), code(code), constraint(std::move(constraint)) {}
    Code code;
    std::string constraint;  // the index or constraint name when the database names it
};

class Database {
public:
    virtual ~Database() = default;
    virtual Kind kind() const = 0;

    /// Runs `work` in a read-only transaction.
    virtual void read(const std::function<void(Tx&)>& work) = 0;
    /// Runs `work` in a write transaction; commits when it returns, rolls back when it throws.
    /// Retries the whole callback on SQLite busy and PostgreSQL serialization or deadlock failures,
    /// so `work` must have no effects outside the transaction. A statement that fails dooms the
    /// transaction even when `work` catches the DbError (as PostgreSQL does), so catch it outside write().
    virtual void write(const std::function<void(Tx&)>& work) = 0;
    /// Waits for running work and closes every connection.
    virtual void close() = 0;

    template <class F>
    auto read_value(F&& work) -> std::invoke_result_t<F, Tx&> {
        std::optional<std::invoke_result_t<F, Tx&>> out;
        read([&](Tx& tx) { out.emplace(work(tx)); });
        return std::move(*out);
    }
    template <class F>
    auto write_value(F&& work) -> std::invoke_result_t<F, Tx&> {
        std::optional<std::invoke_result_t<F, Tx&>> out;
        write([&](Tx& tx) { out.emplace(work(tx)); });
        return std::move(*out);
    }
};

/// Runs its argument inside one read transaction of `db`, which the reads it makes join.
inline std::function<void(const std::function<void()>&)> one_read(Database& db) {
    return [&db](const std::function<void()>& work) { db.read([&](Tx&) { work(); }); };
}

struct Options {
    /// PostgreSQL: most connections held at once. SQLite: reader connections (one writer besides).
    int pool_size = 8;
    /// SQLite: how long a statement waits for another process's lock before `write` retries.
    int busy_timeout_ms = 5000;
};

/// Opens the store and applies pending migrations.
/// An empty `url` means SQLite at `data_dir`/negova.db; "postgresql://…" or "postgres://…" means PostgreSQL.
/// Throws std::runtime_error with a operator-facing message naming what failed; it refuses a store
/// that holds migrations this version does not know (an older binary on a newer store).
std::unique_ptr<Database> open(const std::string& url, const std::filesystem::path& data_dir,
                               const Options& options = {});

}  // namespace negova::db
