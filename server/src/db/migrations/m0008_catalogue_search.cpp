#include "db/migrations/migration.hpp"

namespace negova::db {
namespace {

// A trigram index answers "contains" searches without reading every product. SQLite keeps it in
// an FTS5 table of its own, tied to products through a key table: products have no stable
// integer key (VACUUM may renumber implicit rowids), so the index never leans on one.
void sqlite_search_index(Tx& tx) {
    tx.execute("CREATE VIRTUAL TABLE productos_busqueda USING fts5(busqueda, tokenize = 'trigram')");
    tx.execute("CREATE TABLE productos_busqueda_clave (producto_id TEXT PRIMARY KEY, fila INTEGER NOT NULL UNIQUE)");
    tx.execute(
        "CREATE TRIGGER productos_busqueda_nueva AFTER INSERT ON productos BEGIN"
        " INSERT INTO productos_busqueda (busqueda) VALUES (new.busqueda);"
        " INSERT INTO productos_busqueda_clave (producto_id, fila) VALUES (new._id, last_insert_rowid());"
        " END");
    tx.execute(
        "CREATE TRIGGER productos_busqueda_cambio AFTER UPDATE OF busqueda ON productos"
        " WHEN new.busqueda IS NOT old.busqueda BEGIN"
        " UPDATE productos_busqueda SET busqueda = new.busqueda"
        " WHERE rowid = (SELECT fila FROM productos_busqueda_clave WHERE producto_id = new._id);"
        " END");
    tx.execute(
        "CREATE TRIGGER productos_busqueda_borrada AFTER DELETE ON productos BEGIN"
        " DELETE FROM productos_busqueda WHERE rowid = (SELECT fila FROM productos_busqueda_clave WHERE producto_id = old._id);"
        " DELETE FROM productos_busqueda_clave WHERE producto_id = old._id;"
        " END");
    tx.execute("INSERT INTO productos_busqueda (rowid, busqueda) SELECT rowid, busqueda FROM productos");
    tx.execute("INSERT INTO productos_busqueda_clave (producto_id, fila) SELECT _id, rowid FROM productos");
}

// PostgreSQL's pg_trgm does the same with a GIN index. It ships with PostgreSQL and, from
// version 13, is trusted (a database owner may add it); where it cannot be added, searches still
// work, reading every row.
void postgres_search_index(Tx& tx) {
    const bool can_add = !tx.query("SELECT 1 FROM pg_available_extensions WHERE name = 'pg_trgm'"
                                   " AND (installed_version IS NOT NULL"
                                   " OR (SELECT rolsuper FROM pg_roles WHERE rolname = current_user)"
                                   " OR (has_database_privilege(current_database(), 'CREATE')"
                                   " AND current_setting('server_version_num')::int >= 130000))").empty();
    if (!can_add) return;
    tx.execute("CREATE EXTENSION IF NOT EXISTS pg_trgm");
    // Written straight into the index: a pending list would make searches slow after imports.
    tx.execute("CREATE INDEX productos_busqueda ON productos USING gin (busqueda gin_trgm_ops) WITH (fastupdate = off)");
}

}  // namespace

// Fast search and totals for big catalogues: the trigram index over the folded search text, and
// a per-organization counter every inventory change moves, so totals computed once are reused
// until the inventory changes.
void m0008_catalogue_search(Tx& tx) {
    if (tx.kind() == Kind::sqlite) {
        sqlite_search_index(tx);
    } else {
        postgres_search_index(tx);
    }
    tx.execute("CREATE TABLE inventario_version (org_id TEXT PRIMARY KEY, version BIGINT NOT NULL)");
}

}  // namespace negova::db
