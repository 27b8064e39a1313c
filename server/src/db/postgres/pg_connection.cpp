#include "db/postgres/pg_connection.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

namespace negova::db {
namespace {

constexpr std::size_t kMaxCachedStatements = 512;

// Named prepared statements pay off for the statements run again and again; DDL and
// transaction control go through the unnamed statement. So does a LIKE: its best plan depends
// on the pattern (the trigram index serves '%text%'), and a prepared statement may settle on a
// generic plan that cannot use the index and reads every row; unnamed, it is planned with its
// values each time.
bool worth_preparing(std::string_view sql) {
    if (sql.find(" LIKE ") != std::string_view::npos) return false;
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])) && word.size() < 8) {
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    }
    return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "WITH";
}

// Every value travels as text with an unspecified type, so the server types it from its
// place in the statement, as SQLite does.
std::string as_text(const Value& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
    if (const auto* d = std::get_if<double>(&value)) {
        std::array<char, 32> out{};
        const auto end = std::to_chars(out.data(), out.data() + out.size(), *d).ptr;
        return std::string(out.data(), end);
    }
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "1" : "0";  // valid for boolean and integer columns
    return std::get<std::string>(value);
}

}  // namespace

PgConnection::PgConnection(const std::string& url) {
    // Our defaults first; whatever the URL sets wins over them. No JIT: compiling a query takes
    // longer than any of ours runs, and an estimate past its threshold would stall a request.
    const char* keys[] = {"connect_timeout", "application_name", "options", "dbname", nullptr};
    const char* values[] = {"10", "negova-server", "-c client_min_messages=warning -c TimeZone=UTC -c jit=off",
                            url.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
        std::string reason = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back()))) reason.pop_back();
        PQfinish(conn_);
        throw std::runtime_error("no se pudo conectar con PostgreSQL: " + reason);
    }
}

PgConnection::~PgConnection() { PQfinish(conn_); }

bool PgConnection::broken() { return PQstatus(conn_) != CONNECTION_OK; }

bool PgConnection::in_transaction() { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

PgConnection::PgResult PgConnection::run(std::string_view sql, std::span<const Value> params) {
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    texts.reserve(params.size());
    for (const auto& value : params) {
        if (std::holds_alternative<std::nullptr_t>(value)) {
            pointers.push_back(nullptr);
        } else {
            texts.push_back(as_text(value));
            pointers.push_back(texts.back().c_str());
        }
    }
    const int count = static_cast<int>(params.size());

    PGresult* raw = nullptr;
    if (!worth_preparing(sql)) {
        const std::string text(sql);
        raw = PQexecParams(conn_, text.c_str(), count, nullptr, pointers.data(), nullptr, nullptr, 0);
    } else {
        auto found = statements_.find(sql);
        if (found == statements_.end()) {
            const std::string text(sql);
            if (statements_.size() >= kMaxCachedStatements) {
                PQclear(PQexec(conn_, "DEALLOCATE ALL"));
                statements_.clear();
            }
            std::string name = "s";
            name += std::to_string(next_statement_++);
            PgResult prepared(PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr), &PQclear);
            if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) fail(prepared.get());
            found = statements_.emplace(text, name).first;
        }
        raw = PQexecPrepared(conn_, found->second.c_str(), count, pointers.data(), nullptr, nullptr, 0);
    }
    PgResult result(raw, &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get());
    return result;
}

Result PgConnection::query(std::string_view sql, std::span<const Value> params) {
    const auto pg = run(sql, params);
    const int columns = PQnfields(pg.get());
    const int rows = PQntuples(pg.get());
    auto names = std::make_shared<std::vector<std::string>>();
    for (int c = 0; c < columns; ++c) names->emplace_back(PQfname(pg.get(), c));

    Result result;
    result.columns = *names;
    result.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        std::vector<std::optional<std::string>> cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(pg.get(), r, c)) {
                cells.emplace_back(std::nullopt);
            } else {
                cells.emplace_back(std::string(PQgetvalue(pg.get(), r, c), PQgetlength(pg.get(), r, c)));
            }
        }
        result.rows.emplace_back(names, std::move(cells));
    }
    return result;
}

std::int64_t PgConnection::execute(std::string_view sql, std::span<const Value> params) {
    const auto pg = run(sql, params);
    const char* affected = PQcmdTuples(pg.get());
    std::int64_t count = 0;
    std::from_chars(affected, affected + std::strlen(affected), count);
    return count;
}

void PgConnection::control(std::string_view sql) {
    const auto pg = run(sql, {});
    // COMMIT of a transaction the server already aborted answers "ROLLBACK", not an error.
    if (sql == "COMMIT" && std::strcmp(PQcmdStatus(pg.get()), "ROLLBACK") == 0) {
        throw DbError(DbError::Code::other, "the transaction was rolled back by the database");
    }
}

void PgConnection::fail(const PGresult* result) {
    auto field = [&](int code) {
        const char* value = result ? PQresultErrorField(result, code) : nullptr;
        return std::string(value ? value : "");
    };
    const std::string state = field(PG_DIAG_SQLSTATE);
    std::string message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (message.empty()) {
        message = PQerrorMessage(conn_);
        while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
    }
    const std::string constraint = field(PG_DIAG_CONSTRAINT_NAME);

    if (state == "23505") throw DbError(DbError::Code::unique_violation, message, constraint);
    if (state == "23503") throw DbError(DbError::Code::foreign_key_violation, message, constraint);
    if (state == "23514") throw DbError(DbError::Code::check_violation, message, constraint);
    if (state == "23502") throw DbError(DbError::Code::check_violation, message, field(PG_DIAG_COLUMN_NAME));
    if (state == "40001" || state == "40P01") throw DbError(DbError::Code::retryable, message);
    throw DbError(DbError::Code::other, message);
}

}  // namespace negova::db
