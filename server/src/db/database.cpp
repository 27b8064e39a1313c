/*
 * Implements Row's column access, and picks and opens a driver. Reading a row by name scans the
 * shared column list. Integer reads also accept PostgreSQL's t/f boolean text. open chooses SQLite
 * or PostgreSQL from the URL and applies every pending migration before handing the driver out as
 * a plain Database.
 */
#include "db/database.hpp"

#include "db/driver.hpp"
#include "db/migrations/migration.hpp"
#include "db/postgres/pg_database.hpp"
#include "db/sqlite/sqlite_database.hpp"

#include <charconv>

namespace negova::db {

std::string_view kind_name(Kind kind) { return kind == Kind::sqlite ? "sqlite" : "postgresql"; }

Row::Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<std::optional<std::string>> cells)
    : names_(std::move(names)), cells_(std::move(cells)) {}

bool Row::is_null(std::size_t i) const { return !cells_.at(i).has_value(); }

const std::optional<std::string>& Row::at(std::size_t i) const { return cells_.at(i); }

const std::optional<std::string>& Row::at(std::string_view column) const {
    // This is a linear scan: when two columns share a name, the first one wins.
    for (std::size_t i = 0; i < names_->size(); ++i) {
        if ((*names_)[i] == column) return cells_.at(i);
    }
    throw std::out_of_range("no column named " + std::string(column));
}

namespace {

std::int64_t to_integer(const std::optional<std::string>& cell) {
    if (!cell) return 0;
    if (*cell == "t") return 1;
    if (*cell == "f") return 0;
    std::int64_t value = 0;
    // The whole cell must parse. "12abc", "", " 5", "+5" and values beyond int64_t all throw
    // instead of being read as a prefix.
    const auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
    if (error != std::errc{} || end != cell->data() + cell->size()) {
        throw std::invalid_argument("column value is not an integer: " + *cell);
    }
    return value;
}

}  // namespace

std::string Row::text(std::size_t i) const { return at(i).value_or(""); }
std::int64_t Row::integer(std::size_t i) const { return to_integer(at(i)); }
std::string Row::text(std::string_view column) const { return at(column).value_or(""); }
std::int64_t Row::integer(std::string_view column) const { return to_integer(at(column)); }

std::unique_ptr<Driver> open_driver(const std::string& url, const std::filesystem::path& data_dir,
                                    const Options& options) {
    // Only the exact empty URL means SQLite; any other text must carry one of the two schemes.
    if (url.empty()) return std::make_unique<SqliteDatabase>(data_dir, options);
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
        return std::make_unique<PgDatabase>(url, options);
    }
    // The URL itself stays out of the message: it may carry a password.
    throw std::runtime_error("--database-url debe estar vacío (SQLite) o empezar por postgresql://");
}

std::unique_ptr<Database> open(const std::string& url, const std::filesystem::path& data_dir, const Options& options) {
    auto driver = open_driver(url, data_dir, options);
    // Migrations run before the store is returned, so no caller sees an unmigrated schema. If a
    // migration fails, the exception propagates and the driver is destroyed.
    apply_migrations(*driver, all_migrations());
    return driver;
}

}  // namespace negova::db
