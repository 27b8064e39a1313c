#include "db/migrations/migration.hpp"

namespace negova::db {

// The foundation's only table is the record of the migrations themselves;
// each business area adds its tables in its own migration.
void m0001_schema_migrations(Tx& tx) {
    tx.execute(
        "CREATE TABLE schema_migrations ("
        " number INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " applied_at TEXT NOT NULL)");
}

}  // namespace negova::db
