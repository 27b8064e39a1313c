#include "db/sqlite/sqlite_connection.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <set>
#include <thread>

namespace negova::db {
namespace {

// Statements are cached by their text; the services use a fixed set, so this only guards
// against a caller that builds SQL text dynamically.
constexpr std::size_t kMaxCachedStatements = 512;

bool blank(const char* text) {
    for (; *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

}  // namespace

/// Resets and unbinds a cached statement however its use ends.
class SqliteConnection::Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

SqliteConnection::SqliteConnection(const std::filesystem::path& file, Role role, int busy_timeout_ms) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("no se pudo abrir el archivo SQLite " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // The busy time-out goes first: switching to WAL takes a lock another process may hold.
    sqlite3_busy_timeout(db_, busy_timeout_ms);
    try {
        const auto mode = switch_to_wal(busy_timeout_ms);
        if (mode.empty() || mode.rows[0].text(0) != "wal") {
            throw std::runtime_error("el archivo SQLite " + file.string() + " no admite el modo WAL");
        }
        execute("PRAGMA foreign_keys=ON", {});
        // A sale the till was told is recorded must survive a power cut, not only a crash.
        execute("PRAGMA synchronous=FULL", {});
        // Statement journals (one per multi-row change inside a transaction) are only ever needed
        // to undo that statement: a file created and deleted for each would cost more than the work.
        execute("PRAGMA temp_store=MEMORY", {});
        if (role == Role::reader) execute("PRAGMA query_only=ON", {});
    } catch (const DbError& error) {
        close_now();
        throw std::runtime_error("no se pudo preparar el archivo SQLite " + file.string() + ": " + error.what());
    } catch (...) {
        close_now();
        throw;
    }
}

SqliteConnection::~SqliteConnection() { close_now(); }

// Processes opening a new file together race to switch it to WAL; the loser can be told
// "locked" at once, without the busy handler, so it waits and tries again within the time-out.
Result SqliteConnection::switch_to_wal(int busy_timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busy_timeout_ms);
    for (;;) {
        try {
            return query("PRAGMA journal_mode=WAL", {});
        } catch (const DbError& error) {
            if (error.code != DbError::Code::retryable || std::chrono::steady_clock::now() >= deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SqliteConnection::close_now() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3_stmt* SqliteConnection::prepare(std::string_view sql) {
    if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
    const std::string key(sql);

    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size() + 1), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, &tail);
    if (rc != SQLITE_OK) fail(rc);
    if (stmt == nullptr || (tail && !blank(tail))) {
        sqlite3_finalize(stmt);
        throw DbError(DbError::Code::other, "exactly one SQL statement per call");
    }
    if (statements_.size() >= kMaxCachedStatements) {
        for (auto& [text, old] : statements_) sqlite3_finalize(old);
        statements_.clear();
    }
    statements_.emplace(key, stmt);
    return stmt;
}

void SqliteConnection::bind(sqlite3_stmt* stmt, std::span<const Value> params) {
    // Every placeholder must be $k with 1 ≤ k ≤ params.size(), and every value must be used,
    // as PostgreSQL demands; otherwise a typo would silently bind NULL on SQLite only.
    std::vector<bool> used(params.size(), false);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        std::size_t k = 0;
        const std::string_view text = name ? name : "";
        const bool numbered = text.size() > 1 && text[0] == '$' &&
                              std::from_chars(text.data() + 1, text.data() + text.size(), k).ptr ==
                                  text.data() + text.size();
        if (!numbered || k < 1 || k > params.size()) {
            throw DbError(DbError::Code::other, "placeholder " + std::string(text) + " has no value");
        }
        used[k - 1] = true;
        const Value& value = params[k - 1];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            rc = sqlite3_bind_null(stmt, i);
        } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(stmt, i, *n);
        } else if (const auto* d = std::get_if<double>(&value)) {
            rc = sqlite3_bind_double(stmt, i, *d);
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            rc = sqlite3_bind_text64(stmt, i, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_int(stmt, i, std::get<bool>(value) ? 1 : 0);
        }
        if (rc != SQLITE_OK) fail(rc);
    }
    if (std::find(used.begin(), used.end(), false) != used.end()) {
        throw DbError(DbError::Code::other, "more values than placeholders");
    }
}

Result SqliteConnection::query(std::string_view sql, std::span<const Value> params) {
    Statement statement(prepare(sql));
    sqlite3_stmt* stmt = statement.get();
    bind(stmt, params);

    const int columns = sqlite3_column_count(stmt);
    auto names = std::make_shared<std::vector<std::string>>();
    for (int c = 0; c < columns; ++c) names->emplace_back(sqlite3_column_name(stmt, c));

    Result result;
    result.columns = *names;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(rc);
        std::vector<std::optional<std::string>> cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                cells.emplace_back(std::nullopt);
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                cells.emplace_back(std::string(text, sqlite3_column_bytes(stmt, c)));
            }
        }
        result.rows.emplace_back(names, std::move(cells));
    }
    return result;
}

std::int64_t SqliteConnection::execute(std::string_view sql, std::span<const Value> params) {
    Statement statement(prepare(sql));
    bind(statement.get(), params);
    const auto before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(rc);
    // changes() keeps the count of the last INSERT/UPDATE/DELETE, so a DDL statement would report it again.
    return sqlite3_total_changes64(db_) == before ? 0 : sqlite3_changes64(db_);
}

void SqliteConnection::control(std::string_view sql) { execute(sql, {}); }

bool SqliteConnection::in_transaction() { return sqlite3_get_autocommit(db_) == 0; }

void SqliteConnection::fail(int code) {
    const int extended = sqlite3_extended_errcode(db_);
    const std::string message = sqlite3_errmsg(db_);
    switch (extended) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            throw DbError(DbError::Code::unique_violation, message,
                          unique_constraint_name(message, extended == SQLITE_CONSTRAINT_PRIMARYKEY));
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            throw DbError(DbError::Code::foreign_key_violation, message);
        case SQLITE_CONSTRAINT_CHECK:
        case SQLITE_CONSTRAINT_NOTNULL: {
            const auto colon = message.find(": ");
            throw DbError(DbError::Code::check_violation, message,
                          colon == std::string::npos ? std::string() : message.substr(colon + 2));
        }
        default:
            break;
    }
    const int primary = (code & 0xFF) == SQLITE_OK ? (extended & 0xFF) : (code & 0xFF);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw DbError(DbError::Code::retryable, message);
    throw DbError(DbError::Code::other, message);
}

// SQLite names the index only for expression indexes ("index 'name'"); otherwise it lists
// "table.column, …". The matching unique index is looked up so repositories see the same name
// as on PostgreSQL: the index name, "<table>_pkey" for a primary key, "<table>_<cols>_key"
// for an inline UNIQUE.
std::string SqliteConnection::unique_constraint_name(const std::string& message, bool primary_key) {
    if (const auto at = message.find("index '"); at != std::string::npos) {
        const auto start = at + 7;
        return message.substr(start, message.find('\'', start) - start);
    }
    const auto colon = message.find(": ");
    if (colon == std::string::npos) return {};
    std::string table;
    std::set<std::string> columns;
    std::vector<std::string> ordered;
    std::string_view rest = std::string_view(message).substr(colon + 2);
    while (!rest.empty()) {
        const auto comma = rest.find(", ");
        const auto item = rest.substr(0, comma);
        const auto dot = item.find('.');
        if (dot == std::string_view::npos) return {};
        table = std::string(item.substr(0, dot));
        ordered.emplace_back(item.substr(dot + 1));
        columns.insert(ordered.back());
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    }
    if (primary_key) return table + "_pkey";

    auto run = [&](const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::vector<std::string>> rows;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(text ? text : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return rows;
    };
    auto quoted = [](const std::string& name) {
        std::string out = "'";
        for (char c : name) out += (c == '\'' ? std::string("''") : std::string(1, c));
        return out + "'";
    };
    // index_list: seq, name, unique, origin, partial
    for (const auto& index : run("SELECT name, origin FROM pragma_index_list(" + quoted(table) + ") WHERE \"unique\"")) {
        std::set<std::string> indexed;
        for (const auto& info : run("SELECT name FROM pragma_index_info(" + quoted(index[0]) + ")")) indexed.insert(info[0]);
        if (indexed != columns) continue;
        if (index[1] == "pk") return table + "_pkey";
        if (index[1] == "u") {
            std::string name = table;
            for (const auto& column : ordered) name += "_" + column;
            return name + "_key";
        }
        return index[0];
    }
    return {};
}

}  // namespace negova::db
