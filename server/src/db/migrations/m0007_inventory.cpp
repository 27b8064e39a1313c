#include "common/ids.hpp"
#include "common/time.hpp"
#include "db/collection.hpp"
#include "db/migrations/migration.hpp"

#include <string>

namespace negova::db {

// Warehouses, products with their packs and variants, the stock ledger, transfers, the product
// table's column configuration, categories and the sales settings record.
void m0007_inventory(Tx& tx) {
    const std::string doc = tx.kind() == Kind::postgresql ? "doc JSONB NOT NULL DEFAULT '{}'"
                                                          : "doc TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(doc))";

    create_collection(tx, "almacenes", "nombre TEXT NOT NULL, is_default INTEGER NOT NULL DEFAULT 0");
    // Exactly one main warehouse: making another main clears the old one in the same transaction.
    tx.execute("CREATE UNIQUE INDEX almacenes_main ON almacenes (org_id) WHERE is_default = 1");

    // Money in cents, costs in micro-units, quantities in thousandths. `link_id` ties the copies
    // of one product kept in different warehouses. `busqueda`, `nombre_orden` and
    // `categoria_orden` hold the folded text searches and sorting compare.
    create_collection(tx, "productos",
                      "warehouse_id TEXT NOT NULL, link_id TEXT NOT NULL, nombre TEXT NOT NULL,"
                      " nombre_orden TEXT NOT NULL, categoria_orden TEXT NOT NULL, busqueda TEXT NOT NULL,"
                      " precio_usd_cents BIGINT NOT NULL, precio_bs_cents BIGINT NOT NULL,"
                      " costo_usd_micros BIGINT, costo_bs_micros BIGINT,"
                      " stock_milli BIGINT, stock_minimo_milli BIGINT,"
                      " sold_by_weight INTEGER NOT NULL DEFAULT 0, has_variants INTEGER NOT NULL DEFAULT 0,"
                      " deleted_at TEXT");
    tx.execute("CREATE INDEX productos_warehouse_nombre ON productos (org_id, warehouse_id, nombre_orden, _id)"
               " WHERE deleted_at IS NULL");
    tx.execute("CREATE INDEX productos_nombre ON productos (org_id, nombre_orden, _id) WHERE deleted_at IS NULL");
    tx.execute("CREATE INDEX productos_categoria ON productos (org_id, categoria_orden, nombre_orden, _id)"
               " WHERE deleted_at IS NULL");
    // One live copy of a product per warehouse, even when two transfers make it at once.
    tx.execute("CREATE UNIQUE INDEX productos_link ON productos (org_id, link_id, warehouse_id) WHERE deleted_at IS NULL");

    // Packs and variants carry stock that sales, purchases and transfers change with the product's.
    tx.execute(
        "CREATE TABLE producto_presentaciones ("
        " producto_id TEXT NOT NULL REFERENCES productos (_id) ON DELETE CASCADE,"
        " id TEXT NOT NULL,"
        " org_id TEXT NOT NULL,"
        " posicion INTEGER NOT NULL,"
        " activa INTEGER NOT NULL,"
        " precio_usd_cents BIGINT NOT NULL,"
        " stock_propio_milli BIGINT,"
        " " + doc + ","
        " PRIMARY KEY (producto_id, id))");
    tx.execute(
        "CREATE TABLE producto_variantes ("
        " producto_id TEXT NOT NULL REFERENCES productos (_id) ON DELETE CASCADE,"
        " id TEXT NOT NULL,"
        " org_id TEXT NOT NULL,"
        " posicion INTEGER NOT NULL,"
        " activa INTEGER NOT NULL,"
        " precio_usd_cents BIGINT,"
        " stock_milli BIGINT NOT NULL DEFAULT 0,"
        " " + doc + ","
        " PRIMARY KEY (producto_id, id))");

    // The stock ledger: one row per change, with the stock it left behind.
    tx.execute(
        "CREATE TABLE stock_movimientos ("
        " _id TEXT PRIMARY KEY,"
        " org_id TEXT NOT NULL,"
        " producto_id TEXT NOT NULL,"
        " variante_id TEXT,"
        " presentacion_id TEXT,"
        " delta_milli BIGINT NOT NULL,"
        " stock_milli BIGINT NOT NULL,"
        " motivo TEXT NOT NULL,"
        " referencia TEXT,"
        " user_id TEXT,"
        " created_at TEXT NOT NULL)");
    tx.execute("CREATE INDEX stock_movimientos_producto ON stock_movimientos (org_id, producto_id, created_at)");

    create_collection(tx, "transferencias",
                      "producto_id TEXT NOT NULL, from_warehouse_id TEXT NOT NULL, to_warehouse_id TEXT NOT NULL,"
                      " cantidad_milli BIGINT NOT NULL, user_id TEXT NOT NULL");

    create_collection(tx, "categorias", "nombre TEXT NOT NULL");
    tx.execute("CREATE UNIQUE INDEX categorias_nombre ON categorias (org_id, nombre)");

    // One record per organization.
    tx.execute("CREATE TABLE producto_columnas (org_id TEXT PRIMARY KEY, " + doc + ", updated_at TEXT NOT NULL)");
    tx.execute("CREATE TABLE ventas_config (org_id TEXT PRIMARY KEY, " + doc + ", updated_at TEXT NOT NULL)");

    // Every organization keeps its stock somewhere from the start.
    const auto at = common::now_utc();
    for (const auto& row : tx.query("SELECT _id FROM organizations").rows) {
        tx.execute(
            "INSERT INTO almacenes (_id, org_id, nombre, is_default, doc, created_at, updated_at)"
            " VALUES ($1, $2, 'Almacén Principal', 1, '{}', $3, $3)",
            {common::new_id(), row.text(0), at});
    }
}

}  // namespace negova::db
