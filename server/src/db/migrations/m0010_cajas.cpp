#include "db/collection.hpp"
#include "db/migrations/migration.hpp"

namespace negova::db {

// Cash sessions ("turnos" of the petty cash) and the cash that comes in or goes out during one.
void m0010_cajas(Tx& tx) {
    // Money in cents. The amounts counted and expected at closing stay empty while the session is
    // open; the rest of the record (who opened and closed it, notes, sales by method) is in doc.
    create_collection(tx, "cajas_sesiones",
                      "warehouse_id TEXT,"
                      " opened_at TEXT NOT NULL, closed_at TEXT,"
                      " estado TEXT NOT NULL DEFAULT 'abierta'"
                      " CHECK ((estado = 'abierta' AND closed_at IS NULL) OR (estado = 'cerrada' AND closed_at IS NOT NULL)),"
                      " monto_inicial_usd_cents BIGINT NOT NULL DEFAULT 0,"
                      " monto_inicial_bs_cents BIGINT NOT NULL DEFAULT 0,"
                      " monto_esperado_usd_cents BIGINT, monto_esperado_bs_cents BIGINT,"
                      " monto_declarado_usd_cents BIGINT, monto_declarado_bs_cents BIGINT");
    // One open session per warehouse, and one organization-wide (no warehouse): NULLs are distinct
    // in unique indexes on both databases, hence the COALESCE.
    tx.execute("CREATE UNIQUE INDEX cajas_sesiones_abierta ON cajas_sesiones (org_id, (COALESCE(warehouse_id, '')))"
               " WHERE closed_at IS NULL");
    tx.execute("CREATE INDEX cajas_sesiones_historial ON cajas_sesiones (org_id, warehouse_id, opened_at)");

    create_collection(tx, "cajas_movimientos",
                      "session_id TEXT NOT NULL REFERENCES cajas_sesiones (_id) ON DELETE CASCADE,"
                      " tipo TEXT NOT NULL CHECK (tipo IN ('ingreso', 'egreso')),"
                      " monto_usd_cents BIGINT NOT NULL DEFAULT 0,"
                      " monto_bs_cents BIGINT NOT NULL DEFAULT 0");
    tx.execute("CREATE INDEX cajas_movimientos_sesion ON cajas_movimientos (org_id, session_id, created_at)");
}

}  // namespace negova::db
