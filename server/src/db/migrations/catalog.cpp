/*
 * Holds the full migration list in number order for apply_migrations to check and walk. Each entry
 * pairs a number with the name recorded in schema_migrations and the function that applies it.
 */
#include "db/migrations/migration.hpp"

namespace negova::db {

std::span<const Migration> all_migrations() {
    static constexpr Migration kMigrations[] = {
        {1, "schema_migrations", m0001_schema_migrations},
        {2, "accounts", m0002_accounts},
        {3, "tasas", m0003_tasas},
        {4, "totp", m0004_totp},
        {5, "webauthn", m0005_webauthn},
        {6, "organization", m0006_organization},
        {7, "inventory", m0007_inventory},
        {8, "catalogue_search", m0008_catalogue_search},
        {9, "costs_and_repricing", m0009_costs_and_repricing},
        {10, "cajas", m0010_cajas},
        {11, "ventas", m0011_ventas},
        {12, "cajas_offline", m0012_cajas_offline},
        {13, "abuse_limits", m0013_abuse_limits},
    };
    // The array is static, so the returned span stays valid after the call. Entries must keep
    // strictly rising numbers, because apply_migrations throws otherwise.
    return kMigrations;
}

}  // namespace negova::db
