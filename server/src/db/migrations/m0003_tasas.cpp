#include "db/migrations/migration.hpp"

namespace negova::db {

// Exchange rates are public figures, the same for every organization: no org_id.
// One row per source and Caracas day; history is kept so a past day's rate can be answered.
void m0003_tasas(Tx& tx) {
    tx.execute(
        "CREATE TABLE tasas ("
        " fuente TEXT NOT NULL CHECK (fuente IN ('oficial', 'paralelo', 'euro')),"
        " fecha TEXT NOT NULL,"
        " diezmilesimas BIGINT NOT NULL CHECK (diezmilesimas > 0),"
        " publicado_en TEXT NOT NULL,"
        " origen TEXT NOT NULL CHECK (origen IN ('servicio', 'manual')),"
        " updated_at TEXT NOT NULL,"
        " PRIMARY KEY (fuente, fecha))");
    // One manual refresh per organization and Caracas day, enforced by the key.
    tx.execute(
        "CREATE TABLE tasa_refrescos ("
        " alcance TEXT NOT NULL,"
        " dia TEXT NOT NULL,"
        " created_at TEXT NOT NULL,"
        " PRIMARY KEY (alcance, dia))");
}

}  // namespace negova::db
