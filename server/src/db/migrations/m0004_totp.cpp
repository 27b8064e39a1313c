#include "db/migrations/migration.hpp"

namespace negova::db {

// Two-step verification and employee mode, one row per person. last_step is the newest accepted
// time step, so no code is accepted twice; failures count towards a short lock against guessing.
void m0004_totp(Tx& tx) {
    tx.execute(
        "CREATE TABLE totp_settings ("
        " user_id TEXT PRIMARY KEY REFERENCES users (_id) ON DELETE CASCADE,"
        " secret TEXT,"
        " pending_secret TEXT,"
        " last_step INTEGER,"
        " failed_attempts INTEGER NOT NULL DEFAULT 0,"
        " locked_until TEXT,"
        " employee_mode INTEGER NOT NULL DEFAULT 0,"
        " employee_mode_options TEXT NOT NULL DEFAULT '[\"inventario\"]',"
        " duration_minutes INTEGER NOT NULL DEFAULT 30,"
        " unlocked_until TEXT,"
        " updated_at TEXT NOT NULL)");
}

}  // namespace negova::db
