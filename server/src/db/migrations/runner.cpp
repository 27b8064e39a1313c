/*
 * Applies the migrations a store lacks, inside a single write_alone transaction. First the list
 * must rise strictly. Then the numbers already in schema_migrations are read, and a store holding
 * a number the list lacks is refused. Each missing migration then runs in list order and is
 * recorded.
 */
#include "db/migrations/migration.hpp"

#include "common/time.hpp"

#include <set>

namespace negova::db {
namespace {

// On a fresh store the table does not exist until migration 1 creates it, so it must be checked
// for before being read.
bool has_migrations_table(Tx& tx) {
    const auto sql = tx.kind() == Kind::sqlite
                         ? "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'"
                         : "SELECT 1 FROM pg_catalog.pg_tables"
                           " WHERE schemaname = current_schema() AND tablename = 'schema_migrations'";
    return !tx.query(sql).empty();
}

}  // namespace

// Numbers must strictly increase: a duplicate, such as 3 after 3, also throws logic_error, before
// any transaction starts.
int apply_migrations(Driver& db, std::span<const Migration> migrations) {
    for (std::size_t i = 1; i < migrations.size(); ++i) {
        if (migrations[i].number <= migrations[i - 1].number) throw std::logic_error("migrations out of order");
    }
    int applied = 0;
    db.write_alone([&](Tx& tx) {
        // Reset at the start of the callback, so the count reflects only the run that finishes.
        applied = 0;
        std::set<std::int64_t> done;
        if (has_migrations_table(tx)) {
            for (const auto& row : tx.query("SELECT number FROM schema_migrations").rows) done.insert(row.integer(0));
        }
        std::set<std::int64_t> known;
        for (const auto& migration : migrations) known.insert(migration.number);
        // For example, a store holding 14 with this list of 1 to 13 throws before anything is
        // applied.
        for (const auto number : done) {
            if (!known.contains(number)) {
                throw std::runtime_error("la base de datos tiene la migración " + std::to_string(number) +
                                         ", que esta versión no conoce; use una versión más reciente");
            }
        }
        for (const auto& migration : migrations) {
            // With done = {1, 2, 3}, migrations 4 to 13 run and applied ends at 10.
            if (done.contains(migration.number)) continue;
            try {
                migration.apply(tx);
                tx.execute("INSERT INTO schema_migrations (number, name, applied_at) VALUES ($1, $2, $3)",
                           {std::int64_t{migration.number}, std::string(migration.name), common::now_utc()});
            } catch (const DbError& error) {
                // Retryable errors pass through unchanged. Any other DbError is rewrapped to name
                // the migration, and exceptions of other types propagate as they are.
                if (error.code == DbError::Code::retryable) throw;
                throw std::runtime_error("falló la migración " + std::to_string(migration.number) + " (" +
                                         std::string(migration.name) + "): " + error.what());
            }
            ++applied;
        }
    });
    return applied;
}

}  // namespace negova::db
