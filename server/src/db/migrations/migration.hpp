#pragma once
// Numbered schema changes, applied in order at start-up. A migration is never edited once
// released: a change to the schema is a new migration with the next number.
// Each one is a function so it can write the few statements where the dialects differ
// (branch on tx.kind()); most of its SQL is the same for both databases.

#include "db/driver.hpp"

#include <span>
#include <string_view>

namespace negova::db {

struct Migration {
    int number;
    std::string_view name;
    void (*apply)(Tx& tx);
};

/// Every migration of this version, by number.
std::span<const Migration> all_migrations();

/// Applies the migrations the store lacks, all in one transaction that no other process runs
/// at the same time, and records each in schema_migrations (number, name, applied_at).
/// Answers how many it applied. Throws std::runtime_error naming the migration that failed,
/// or when the store holds a migration number `migrations` does not know.
int apply_migrations(Driver& db, std::span<const Migration> migrations);

// One function per migration file.
void m0001_schema_migrations(Tx& tx);
void m0002_accounts(Tx& tx);
void m0003_tasas(Tx& tx);
void m0004_totp(Tx& tx);
void m0005_webauthn(Tx& tx);
void m0006_organization(Tx& tx);
void m0007_inventory(Tx& tx);
void m0008_catalogue_search(Tx& tx);
void m0009_costs_and_repricing(Tx& tx);
void m0010_cajas(Tx& tx);
void m0011_ventas(Tx& tx);
void m0012_cajas_offline(Tx& tx);
void m0013_abuse_limits(Tx& tx);

}  // namespace negova::db
