#include "db/collection.hpp"
#include "db/migrations/migration.hpp"

namespace negova::db {

// Sales, their running number per organization, and the customers sales create and update.
void m0011_ventas(Tx& tx) {
    // Money in cents. The typed columns are what lists filter, sort and sum; `doc` is the whole
    // record as answered. `pendiente_usd_cents` is what the customer still owes on the sale.
    create_collection(tx, "ventas",
                      "numero_venta BIGINT NOT NULL, fecha TEXT NOT NULL,"
                      " estado TEXT NOT NULL, metodo_pago TEXT NOT NULL,"
                      " total_usd_cents BIGINT NOT NULL, total_bs_cents BIGINT NOT NULL,"
                      " pendiente_usd_cents BIGINT NOT NULL DEFAULT 0,"
                      " warehouse_id TEXT, caja_session_id TEXT, user_id TEXT NOT NULL, cliente_id TEXT,"
                      " offline_id TEXT, offline_timestamp BIGINT,"
                      " requiere_revision INTEGER NOT NULL DEFAULT 0");
    tx.execute("CREATE UNIQUE INDEX ventas_numero ON ventas (org_id, numero_venta)");
    // A sale sent twice (a retry, or both offline replays at once) is recorded once: the second
    // insert fails here whatever the first transaction had not yet committed.
    tx.execute("CREATE UNIQUE INDEX ventas_offline_id ON ventas (org_id, offline_id) WHERE offline_id IS NOT NULL");
    tx.execute("CREATE UNIQUE INDEX ventas_offline_momento ON ventas (org_id, user_id, offline_timestamp)"
               " WHERE offline_timestamp IS NOT NULL");
    tx.execute("CREATE INDEX ventas_fecha ON ventas (org_id, fecha)");
    tx.execute("CREATE INDEX ventas_estado ON ventas (org_id, estado, fecha)");
    tx.execute("CREATE INDEX ventas_cliente ON ventas (org_id, cliente_id, fecha)");
    tx.execute("CREATE INDEX ventas_caja ON ventas (org_id, caja_session_id)");

    // The last number given; moved by one upsert, so two tills never share a number.
    tx.execute("CREATE TABLE ventas_numeracion (org_id TEXT PRIMARY KEY, ultimo BIGINT NOT NULL)");

    // One customer per document (prefix and digits); `nombre_busqueda` is the folded name that
    // name searches compare. Discounts and remembered custom values live in `doc`.
    create_collection(tx, "clientes",
                      "cedula_prefijo TEXT NOT NULL, cedula_digits TEXT NOT NULL,"
                      " nombre TEXT NOT NULL, nombre_busqueda TEXT NOT NULL,"
                      " telefono_prefijo TEXT NOT NULL DEFAULT '', telefono TEXT NOT NULL DEFAULT '',"
                      " email TEXT NOT NULL DEFAULT '',"
                      " cantidad_compras BIGINT NOT NULL DEFAULT 0, deuda_usd_cents BIGINT NOT NULL DEFAULT 0");
    tx.execute("CREATE UNIQUE INDEX clientes_documento ON clientes (org_id, cedula_prefijo, cedula_digits)"
               " WHERE cedula_digits <> ''");
    tx.execute("CREATE INDEX clientes_nombre ON clientes (org_id, nombre_busqueda)");
}

}  // namespace negova::db
