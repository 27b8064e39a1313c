/*
 * Reads and writes an organization's customers: lookup by identity document, lookup by name
 * fragment, and recording a purchase as an upsert keyed on the document. Both lookups start from
 * kColumns, so org_id is always $1, and each row becomes a Cliente through from_row.
 */
#include "modules/clientes/clientes_repo.hpp"

#include "common/ids.hpp"
#include "common/search_text.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace negova::modules::clientes::repo {
namespace {

namespace json = boost::json;

// Ends in the WHERE clause, so callers append AND conditions with parameters from $2 on.
constexpr std::string_view kColumns =
    "SELECT _id, cedula_prefijo, cedula_digits, nombre, telefono_prefijo, telefono, email, cantidad_compras,"
    " deuda_usd_cents, doc FROM clientes WHERE org_id = $1";

Cliente from_row(const db::Row& r) {
    // A doc that is not a JSON object becomes {}.
    auto doc = json::parse(r.text("doc"));
    return {r.text("_id"),
            {r.text("cedula_prefijo"), r.text("cedula_digits")},
            r.text("nombre"),
            {r.text("telefono_prefijo"), r.text("telefono")},
            r.text("email"),
            r.integer("cantidad_compras"),
            r.integer("deuda_usd_cents"),
            doc.is_object() ? std::move(doc.as_object()) : json::object{}};
}

// "%text%" with the wildcards of `folded` taken as text.
std::string contains_pattern(std::string_view folded) {
    // Prefixes %, _ and backslash with a backslash, matching by_name's ESCAPE; 50% becomes %50\%%.
    std::string out = "%";
    for (const char c : folded) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

}  // namespace

std::optional<Cliente> by_document(db::Tx& tx, std::string_view org_id, std::string_view prefijo,
                                   std::string_view digits) {
    // An empty prefijo matches any prefix; among several matches the oldest row wins, then the
    // lowest _id.
    const auto r = tx.query(std::string(kColumns) +
                                " AND cedula_digits = $2 AND ($3 = '' OR cedula_prefijo = $3) ORDER BY created_at, _id LIMIT 1",
                            {std::string(org_id), std::string(digits), std::string(prefijo)});
    if (r.empty()) return std::nullopt;
    return from_row(r.rows.front());
}

std::vector<Cliente> by_name(db::Tx& tx, std::string_view org_id, std::string_view folded, std::int64_t limit) {
    std::vector<Cliente> out;
    // The pattern is matched against nombre_busqueda, which record_purchase fills through
    // common::fold_for_search; the most frequent buyers come first.
    const auto r = tx.query(std::string(kColumns) +
                                " AND nombre_busqueda LIKE $2 ESCAPE '\\'"
                                " ORDER BY cantidad_compras DESC, nombre_busqueda, _id LIMIT $3",
                            {std::string(org_id), contains_pattern(folded), limit});
    for (const auto& row : r.rows) out.push_back(from_row(row));
    return out;
}

// An insert stores the new id with a count of 1. On conflict the stored row keeps its _id and
// created_at, counts one more purchase, adds the new debt and takes the new doc. RETURNING gives
// the id either way. The conflict target covers only nonempty cedula_digits, so a customer without
// a document always becomes a new row.
std::string record_purchase(db::Tx& tx, std::string_view org_id, const Cliente& c, std::string_view at) {
    // Empty texts keep what is stored: a sale may carry only the document and the name.
    const auto r = tx.query(
        "INSERT INTO clientes (_id, org_id, cedula_prefijo, cedula_digits, nombre, nombre_busqueda, telefono_prefijo,"
        " telefono, email, cantidad_compras, deuda_usd_cents, doc, created_at, updated_at)"
        " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, 1, $10, $11, $12, $12)"
        " ON CONFLICT (org_id, cedula_prefijo, cedula_digits) WHERE cedula_digits <> '' DO UPDATE SET"
        " nombre = CASE WHEN excluded.nombre <> '' THEN excluded.nombre ELSE clientes.nombre END,"
        " nombre_busqueda = CASE WHEN excluded.nombre <> '' THEN excluded.nombre_busqueda ELSE clientes.nombre_busqueda END,"
        " telefono_prefijo = CASE WHEN excluded.telefono <> '' THEN excluded.telefono_prefijo ELSE clientes.telefono_prefijo END,"
        " telefono = CASE WHEN excluded.telefono <> '' THEN excluded.telefono ELSE clientes.telefono END,"
        " email = CASE WHEN excluded.email <> '' THEN excluded.email ELSE clientes.email END,"
        " cantidad_compras = clientes.cantidad_compras + 1,"
        " deuda_usd_cents = clientes.deuda_usd_cents + excluded.deuda_usd_cents,"
        " doc = excluded.doc, updated_at = excluded.updated_at"
        " RETURNING _id",
        {common::new_id(), std::string(org_id), c.documento.prefijo, c.documento.digits, c.nombre,
         common::fold_for_search(c.nombre), c.telefono.prefijo, c.telefono.numero, c.email, c.deuda_usd_cents,
         json::serialize(c.doc), std::string(at)});
    return r.rows.at(0).text(0);
}

}  // namespace negova::modules::clientes::repo
