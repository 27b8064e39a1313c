/*
 * Maps product records to the productos table and its child tables producto_presentaciones and
 * producto_variantes, picking PostgreSQL or SQLite text by tx.kind(). Reads go through from_row
 * for the product row, then load_children fills packs and variants for a whole batch in two
 * queries. Inserts and updates bind row_values, whose order fixes the $ numbers of both
 * statements, then call write_children and then touch_inventory. No value written here sets a
 * product's stock_milli. Custom-column values live in the stored doc under `custom`: from_row
 * lifts them out and doc_text puts them back, so ProductRecord::doc never holds them.
 */
#include "modules/productos/productos_repo.hpp"

#include "common/money.hpp"
#include "common/search_text.hpp"
#include "db/collection.hpp"
#include "db/paging.hpp"
#include "modules/productos/inventory_totals.hpp"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <map>

namespace negova::modules::productos::repo {
namespace {

namespace json = boost::json;

// These columns are shared by find and both list queries and read back by from_row. The list's
// one-pass query appends matching.total after them.
constexpr std::string_view kColumns =
    "p._id, p.warehouse_id, p.link_id, p.nombre, p.precio_usd_cents, p.precio_bs_cents, p.costo_usd_micros,"
    " p.costo_bs_micros, p.stock_milli, p.stock_minimo_milli, p.sold_by_weight, p.doc, p.created_at, p.updated_at";

// A NULL column gives no value rather than 0. For example, a product with no cost keeps
// costo_usd_micros empty.
std::optional<std::int64_t> optional_integer(const db::Row& r, std::string_view column) {
    if (!r.at(column)) return std::nullopt;
    return r.integer(column);
}

// The reverse mapping: an empty optional is bound as SQL NULL.
db::Value value_of(const std::optional<std::int64_t>& v) { return v ? db::Value(*v) : db::Value(nullptr); }

StoredProduct from_row(const db::Row& r) {
    StoredProduct p;
    p.meta = {r.text("_id"), r.text("created_at"), r.text("updated_at")};
    p.link_id = r.text("link_id");
    auto& rec = p.record;
    rec.nombre = r.text("nombre");
    rec.warehouse_id = r.text("warehouse_id");
    rec.precio_usd_cents = r.integer("precio_usd_cents");
    rec.precio_bs_cents = r.integer("precio_bs_cents");
    rec.costo_usd_micros = optional_integer(r, "costo_usd_micros");
    rec.costo_bs_micros = optional_integer(r, "costo_bs_micros");
    rec.stock_milli = optional_integer(r, "stock_milli");
    rec.stock_minimo_milli = optional_integer(r, "stock_minimo_milli");
    // Stored as 0 or 1 by row_values.
    rec.sold_by_weight = r.integer("sold_by_weight") != 0;
    rec.doc = db::doc_object(r.text("doc"));
    // `custom` is copied out only when it is an object, but it is erased in every case, so a
    // non-object `custom` is dropped from the record.
    if (auto* custom = rec.doc.if_contains("custom"); custom && custom->is_object()) rec.custom = custom->as_object();
    rec.doc.erase("custom");
    return p;
}

// Placeholders $first … for `count` values.
std::string placeholders(std::size_t first, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += '$';
        out += std::to_string(first + i);
    }
    return out;
}

// Packs and variants of the given products, in their order.
void load_children(db::Tx& tx, std::string_view org_id, std::vector<StoredProduct>& products) {
    // An empty page runs no query.
    if (products.empty()) return;
    // Routes each child row to its product. The pointers into `products` stay valid because the
    // vector is not resized while they are used.
    std::map<std::string, StoredProduct*, std::less<>> by_id;
    json::array ids;
    for (auto& p : products) {
        by_id[p.meta.id] = &p;
        ids.emplace_back(p.meta.id);
    }
    // One bound JSON array rather than a placeholder per product: a page holds up to 2,500.
    const std::vector<db::Value> params{std::string(org_id), json::serialize(ids)};
    // Both forms unpack the bound array $2 into one id per row; for example, ["p1","p2"] gives the
    // rows p1 and p2.
    const std::string in = tx.kind() == db::Kind::postgresql ? "SELECT jsonb_array_elements_text($2::jsonb)"
                                                             : "SELECT value FROM json_each($2)";
    for (const auto& r : tx.query("SELECT producto_id, id, activa, precio_usd_cents, stock_propio_milli, doc"
                                  " FROM producto_presentaciones WHERE org_id = $1 AND producto_id IN (" + in + ")"
                                  " ORDER BY producto_id, posicion", params).rows) {
        // Rows come sorted by product and then posicion, so push_back keeps each product's packs
        // in the order write_children stored them.
        Presentacion pack;
        pack.id = r.text("id");
        pack.activa = r.integer("activa") != 0;
        pack.precio_usd_cents = r.integer("precio_usd_cents");
        pack.stock_propio_milli = optional_integer(r, "stock_propio_milli");
        pack.doc = db::doc_object(r.text("doc"));
        // The factor lives in the pack's doc. A missing or non-integer factor keeps the default 1.
        if (const auto* f = pack.doc.if_contains("factor"); f && f->is_int64()) pack.factor = f->as_int64();
        // The lookup is dereferenced without a check; the query selects only children of the ids
        // in `by_id`.
        by_id.find(r.text("producto_id"))->second->record.presentaciones.push_back(std::move(pack));
    }
    for (const auto& r : tx.query("SELECT producto_id, id, activa, precio_usd_cents, stock_milli, doc"
                                  " FROM producto_variantes WHERE org_id = $1 AND producto_id IN (" + in + ")"
                                  " ORDER BY producto_id, posicion", params).rows) {
        Variante v;
        v.id = r.text("id");
        v.activa = r.integer("activa") != 0;
        v.precio_usd_cents = optional_integer(r, "precio_usd_cents");
        v.stock_milli = r.integer("stock_milli");
        v.doc = db::doc_object(r.text("doc"));
        by_id.find(r.text("producto_id"))->second->record.variantes.push_back(std::move(v));
    }
}

// Rebuilds the stored doc: custom values go back under `custom`, and an empty map is left out.
std::string doc_text(const ProductRecord& rec) {
    auto doc = rec.doc;
    if (!rec.custom.empty()) doc["custom"] = rec.custom;
    return json::serialize(doc);
}

void write_children(db::Tx& tx, std::string_view org_id, const StoredProduct& p) {
    const auto& id = p.meta.id;
    // The product id is $1. Each pack id is then appended as $2, $3 …, and the delete below keeps
    // exactly those.
    std::vector<db::Value> keep{id};
    std::int64_t position = 0;
    for (const auto& pack : p.record.presentaciones) {
        // The own count stays as the ledger left it; a new pack starts without one.
        tx.execute(
            "INSERT INTO producto_presentaciones (producto_id, id, org_id, posicion, activa, precio_usd_cents, doc)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (producto_id, id) DO UPDATE SET posicion = excluded.posicion,"
            " activa = excluded.activa, precio_usd_cents = excluded.precio_usd_cents, doc = excluded.doc",
            {id, pack.id, std::string(org_id), position++, pack.activa ? 1 : 0, pack.precio_usd_cents, json::serialize(pack.doc)});
        keep.emplace_back(pack.id);
    }
    // Removes packs no longer in the record. For example, with packs unidad and caja, keep is {id,
    // unidad, caja} and the statement reads NOT IN ($2, $3).
    tx.execute("DELETE FROM producto_presentaciones WHERE producto_id = $1 AND id NOT IN (" + placeholders(2, keep.size() - 1) + ")",
               keep);
    position = 0;
    for (const auto& v : p.record.variantes) {
        // Inserts give a variant stock 0. The update on conflict leaves stock_milli out, so an
        // existing variant keeps its count. Variants absent from the record are not deleted here.
        tx.execute(
            "INSERT INTO producto_variantes (producto_id, id, org_id, posicion, activa, precio_usd_cents, stock_milli, doc)"
            " VALUES ($1, $2, $3, $4, $5, $6, 0, $7) ON CONFLICT (producto_id, id) DO UPDATE SET posicion = excluded.posicion,"
            " activa = excluded.activa, precio_usd_cents = excluded.precio_usd_cents, doc = excluded.doc",
            {id, v.id, std::string(org_id), position++, v.activa ? 1 : 0, value_of(v.precio_usd_cents), json::serialize(v.doc)});
    }
}

// Bound values for insert and update, in the $1…$17 order both statements use, so adding a column
// means changing all three together. The folded name and category feed the sort columns, and
// search_text feeds the searched busqueda column.
std::vector<db::Value> row_values(std::string_view org_id, const StoredProduct& p, std::string_view at) {
    const auto& r = p.record;
    return {p.meta.id,
            std::string(org_id),
            r.warehouse_id,
            p.link_id,
            r.nombre,
            common::fold_for_search(r.nombre),
            common::fold_for_search(r.categoria()),
            r.search_text(),
            r.precio_usd_cents,
            r.precio_bs_cents,
            value_of(r.costo_usd_micros),
            value_of(r.costo_bs_micros),
            value_of(r.stock_minimo_milli),
            r.sold_by_weight ? 1 : 0,
            r.has_active_variants() ? 1 : 0,
            doc_text(r),
            std::string(at)};
}

// The duplicate rule: another live product of the same warehouse with the same folded name.
// Grouped once rather than looked up per product, which a big catalogue could not afford.
constexpr std::string_view kRepeated =
    " AND (p.warehouse_id, p.nombre_orden) IN (SELECT d.warehouse_id, d.nombre_orden FROM productos d"
    " WHERE d.org_id = $1 AND d.deleted_at IS NULL GROUP BY d.warehouse_id, d.nombre_orden HAVING COUNT(*) > 1)";

// The trigram index needs three characters to narrow anything down.
bool indexable(std::string_view folded) {
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). For example,
    // "ñu" is three bytes, counts as two characters and is not indexable.
    return std::count_if(folded.begin(), folded.end(), [](char c) { return (c & 0xC0) != 0x80; }) >= 3;
}

// An FTS5 phrase: the folded text in double quotes, its own quotes doubled.
std::string trigram_phrase(std::string_view folded) {
    // For example, ab"c becomes "ab""c", so a quote in the search is matched as text rather than
    // ending the phrase.
    std::string out = "\"";
    for (const char c : folded) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Folds the raw search, then escapes LIKE's wildcards and the backslash to match ESCAPE '\' in
// list. For example, a folded 50% becomes %50\%%.
std::string like_pattern(std::string_view search) {
    std::string out = "%";
    for (const char c : common::fold_for_search(search)) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

}  // namespace

std::optional<StoredProduct> find(db::Tx& tx, std::string_view org_id, std::string_view id) {
    const auto r = tx.query("SELECT " + std::string(kColumns) +
                                " FROM productos p WHERE p._id = $1 AND p.org_id = $2 AND p.deleted_at IS NULL",
                            {std::string(id), std::string(org_id)});
    // No row when the id belongs to another organization or is soft-deleted.
    if (r.empty()) return std::nullopt;
    // Wrapped in a one-element vector so the batch loader can be reused.
    std::vector<StoredProduct> one{from_row(r.rows.front())};
    load_children(tx, org_id, one);
    return std::move(one.front());
}

// created_at and updated_at both take $17, the `at` value from row_values.
void insert(db::Tx& tx, std::string_view org_id, const StoredProduct& p, std::string_view at) {
    tx.execute(
        "INSERT INTO productos (_id, org_id, warehouse_id, link_id, nombre, nombre_orden, categoria_orden, busqueda,"
        " precio_usd_cents, precio_bs_cents, costo_usd_micros, costo_bs_micros, stock_minimo_milli, sold_by_weight,"
        " has_variants, doc, created_at, updated_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $17)",
        row_values(org_id, p, at));
    write_children(tx, org_id, p);
    // insert, update and soft_delete each end with touch_inventory inside the caller's
    // transaction.
    touch_inventory(tx, org_id);
}

void update(db::Tx& tx, std::string_view org_id, const StoredProduct& p, std::string_view at) {
    // Binds the same list as insert; $1 and $2 only select the row, so the id and organization
    // never change.
    tx.execute(
        "UPDATE productos SET warehouse_id = $3, link_id = $4, nombre = $5, nombre_orden = $6, categoria_orden = $7,"
        " busqueda = $8, precio_usd_cents = $9, precio_bs_cents = $10, costo_usd_micros = $11, costo_bs_micros = $12,"
        " stock_minimo_milli = $13, sold_by_weight = $14, has_variants = $15, doc = $16, updated_at = $17"
        " WHERE _id = $1 AND org_id = $2",
        row_values(org_id, p, at));
    write_children(tx, org_id, p);
    touch_inventory(tx, org_id);
}

bool soft_delete(db::Tx& tx, std::string_view org_id, std::string_view id, std::string_view at) {
    // The deleted_at IS NULL condition makes a repeated delete match no row and return false, so
    // touch_inventory is not called again.
    const bool deleted = tx.execute("UPDATE productos SET deleted_at = $3, updated_at = $3 WHERE _id = $1 AND org_id = $2"
                                    " AND deleted_at IS NULL",
                                    {std::string(id), std::string(org_id), std::string(at)}) > 0;
    if (deleted) touch_inventory(tx, org_id);
    return deleted;
}

std::optional<std::string> linked_copy(db::Tx& tx, std::string_view org_id, std::string_view link_id,
                                       std::string_view warehouse_id) {
    // When several live copies share the link in one warehouse, the oldest by created_at is
    // returned.
    const auto r = tx.query("SELECT _id FROM productos WHERE org_id = $1 AND link_id = $2 AND warehouse_id = $3"
                            " AND deleted_at IS NULL ORDER BY created_at LIMIT 1",
                            {std::string(org_id), std::string(link_id), std::string(warehouse_id)});
    if (r.empty()) return std::nullopt;
    return r.rows.front().text(0);
}

ListPage list(db::Tx& tx, std::string_view org_id, const ListFilter& f, const common::Page& page,
             std::optional<std::int64_t> known_total) {
    // Parameters are numbered by position: each filter appends its value and then cites $ with the
    // new size.
    std::vector<db::Value> params{std::string(org_id)};
    std::string where = " FROM productos p WHERE p.org_id = $1 AND p.deleted_at IS NULL";
    if (!f.warehouse_id.empty()) {
        params.emplace_back(f.warehouse_id);
        where += " AND p.warehouse_id = $" + std::to_string(params.size());
    }
    const auto folded = common::fold_for_search(f.search);
    // An empty folded search adds no condition.
    if (!folded.empty()) {
        // PostgreSQL's trigram index serves the LIKE itself; SQLite's is asked first, then the
        // LIKE keeps exactly the products that contain the text.
        if (tx.kind() == db::Kind::sqlite && indexable(folded)) {
            params.emplace_back(trigram_phrase(folded));
            where += " AND p._id IN (SELECT k.producto_id FROM productos_busqueda b"
                     " JOIN productos_busqueda_clave k ON k.fila = b.rowid WHERE productos_busqueda MATCH $" +
                     std::to_string(params.size()) + ")";
        }
        params.emplace_back(like_pattern(f.search));
        where += " AND p.busqueda LIKE $" + std::to_string(params.size()) + " ESCAPE '\\'";
    }
    // Lists products with no cost or a cost of 0 or less.
    if (f.sin_costo) where += " AND (p.costo_usd_micros IS NULL OR p.costo_usd_micros <= 0)";
    if (f.repetidos) where += kRepeated;
    const std::string dir = f.descending ? " DESC" : " ASC";
    // The _id tiebreak makes the order total, so offset pages neither repeat nor skip products
    // that share a name or category.
    const std::string order = f.by_categoria ? " ORDER BY p.categoria_orden" + dir + ", p.nombre_orden" + dir + ", p._id" + dir
                                             : " ORDER BY p.nombre_orden" + dir + ", p._id" + dir;
    ListPage out;
    db::Result rows;
    // With a total supplied, no count is computed.
    if (known_total) {
        out.total = *known_total;
        rows = db::query_page(tx, "SELECT " + std::string(kColumns) + where + order, params, page, known_total).rows;
    } else {
        // One pass finds the matches, counts them and cuts the page, keeping only their ids
        // until the page's rows are read: a search is looked up in its index once, not twice.
        const auto n = params.size();
        params.emplace_back(page.limit());
        params.emplace_back(page.offset());
        // The outer ORDER BY repeats the inner one, because the join does not keep the subquery's
        // order.
        rows = tx.query("SELECT " + std::string(kColumns) + ", matching.total FROM (SELECT p._id, COUNT(*) OVER () AS total" +
                            where + order + " LIMIT $" + std::to_string(n + 1) + " OFFSET $" + std::to_string(n + 2) +
                            ") AS matching JOIN productos p ON p._id = matching._id" + order,
                        params);
        // Drops limit and offset, so the fallback COUNT binds only the filter values.
        params.resize(n);
        // Every row carries the same window total. No rows at offset 0 means no matches. No rows
        // past the start, for example offset 50 with 30 matches, needs the separate COUNT to
        // report 30.
        out.total = !rows.empty()        ? rows.rows.front().integer("total")
                    : page.offset() == 0 ? 0
                                         : tx.query("SELECT COUNT(*)" + where, params).rows.at(0).integer(0);
    }
    for (const auto& r : rows.rows) out.products.push_back(from_row(r));
    // Children for the whole page are loaded in two queries.
    load_children(tx, org_id, out.products);
    return out;
}

ColumnConfig column_config(db::Tx& tx, std::string_view org_id) {
    const auto r = tx.query("SELECT doc FROM producto_columnas WHERE org_id = $1", {std::string(org_id)});
    // An organization that never saved a configuration gets the default one.
    if (r.empty()) return default_column_config();
    return stored_column_config(db::doc_object(r.rows.front().text(0)));
}

void save_column_config(db::Tx& tx, std::string_view org_id, const ColumnConfig& config, std::string_view at) {
    // One row per organization, replaced whole on each save.
    tx.execute("INSERT INTO producto_columnas (org_id, doc, updated_at) VALUES ($1, $2, $3)"
               " ON CONFLICT (org_id) DO UPDATE SET doc = excluded.doc, updated_at = excluded.updated_at",
               {std::string(org_id), json::serialize(column_config_json(config)), std::string(at)});
}

void purge_custom_values(db::Tx& tx, std::string_view org_id, std::string_view column) {
    // The column name is bound, never spliced: only the path's shape is dialect text.
    if (tx.kind() == db::Kind::postgresql) {
        // #- removes the custom→column path. The ? test limits the update to docs that hold that
        // key.
        tx.execute("UPDATE productos SET doc = doc #- ARRAY['custom', $2::text] WHERE org_id = $1 AND doc->'custom' ? $2",
                   {std::string(org_id), std::string(column)});
    } else {
        // The path is built as $.custom."name" around the bound value. json_type is non-NULL only
        // where that key exists, so other rows are not rewritten.
        tx.execute("UPDATE productos SET doc = json_remove(doc, '$.custom.\"' || $2 || '\"')"
                   " WHERE org_id = $1 AND json_type(doc, '$.custom.\"' || $2 || '\"') IS NOT NULL",
                   {std::string(org_id), std::string(column)});
    }
}

bool warehouse_exists(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id) {
    return !tx.query("SELECT 1 FROM almacenes WHERE _id = $1 AND org_id = $2", {std::string(warehouse_id), std::string(org_id)})
                .empty();
}

std::optional<std::string> main_warehouse(db::Tx& tx, std::string_view org_id) {
    // The warehouse marked default comes first, then the oldest. An organization with no warehouse
    // gets no value.
    const auto r = tx.query("SELECT _id FROM almacenes WHERE org_id = $1 ORDER BY is_default DESC, created_at LIMIT 1",
                            {std::string(org_id)});
    if (r.empty()) return std::nullopt;
    return r.rows.front().text(0);
}

std::vector<std::string> docs_containing(db::Tx& tx, std::string_view org_id, std::string_view text,
                                         std::int64_t limit) {
    // Escapes LIKE wildcards as like_pattern does but without folding, so `text` is matched
    // against the doc as stored.
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '_' || c == '%' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    std::vector<std::string> docs;
    // Matches the serialized doc with no deleted_at condition, so the text can fall in any member
    // name or value of live or deleted products.
    for (const auto& r : tx.query("SELECT CAST(doc AS TEXT) FROM productos"
                                  " WHERE org_id = $1 AND CAST(doc AS TEXT) LIKE $2 ESCAPE '\\' LIMIT $3",
                                  {std::string(org_id), pattern, limit}).rows) {
        docs.push_back(r.text(0));
    }
    return docs;
}

}  // namespace negova::modules::productos::repo
