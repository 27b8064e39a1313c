#include "db/migrations/migration.hpp"

namespace negova::db {

// A shift opened on a device without connection is recorded when the device comes back, under
// the id the device gave it, once however many times the opening is sent.
void m0012_cajas_offline(Tx& tx) {
    tx.execute("ALTER TABLE cajas_sesiones ADD COLUMN offline_id TEXT");
    tx.execute("CREATE UNIQUE INDEX cajas_sesiones_offline ON cajas_sesiones (org_id, offline_id)"
               " WHERE offline_id IS NOT NULL");
    tx.execute("CREATE INDEX cajas_sesiones_apertura ON cajas_sesiones (org_id, opened_at)");
}

}  // namespace negova::db
