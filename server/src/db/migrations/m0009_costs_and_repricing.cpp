#include "db/collection.hpp"
#include "db/migrations/migration.hpp"

namespace negova::db {

// Stock entries with their unit costs (a product's cost history) and each organization's
// automatic re-pricing of bolívar prices.
void m0009_costs_and_repricing(Tx& tx) {
    // The entry remembers the count it changed and by how much, so deleting it takes back exactly
    // that. Costs in micro-units, quantities in thousandths.
    create_collection(tx, "pedidos",
                      "producto_id TEXT NOT NULL, variante_id TEXT, presentacion_id TEXT,"
                      " delta_milli BIGINT NOT NULL, cantidad_milli BIGINT NOT NULL,"
                      " costo_usd_micros BIGINT NOT NULL, costo_bs_micros BIGINT NOT NULL,"
                      " fecha_pedido TEXT NOT NULL, compra_id TEXT");
    tx.execute("CREATE INDEX pedidos_producto ON pedidos (org_id, producto_id, fecha_pedido)");

    tx.execute(
        "CREATE TABLE auto_precios ("
        " org_id TEXT PRIMARY KEY,"
        " enabled INTEGER NOT NULL DEFAULT 0,"
        " warehouse_id TEXT NOT NULL DEFAULT 'all',"
        " tasa TEXT NOT NULL DEFAULT 'oficial',"
        " frequency INTEGER NOT NULL DEFAULT 60,"
        " last_sync TEXT, next_sync TEXT, last_manual_test TEXT, last_price_update TEXT)");
    // The scheduler asks only for what is due.
    tx.execute("CREATE INDEX auto_precios_due ON auto_precios (next_sync) WHERE enabled = 1");
}

}  // namespace negova::db
