/*
 * Writes the DDL for collection tables, plus small helpers that map between column values and the
 * doc JSON.
 */
#include "db/collection.hpp"

#include <boost/json/parse.hpp>

#include <algorithm>

namespace negova::db {

void create_collection(Tx& tx, std::string_view table, std::string_view typed_columns) {
    // Table names are spliced into DDL, which cannot bind identifiers, so they are limited to a-z,
    // 0-9 and _.
    const bool plain_name = !table.empty() && std::all_of(table.begin(), table.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plain_name) throw std::invalid_argument("collection names are lower-case letters, digits and _");

    const std::string name(table);
    const std::string doc = tx.kind() == Kind::postgresql ? "doc JSONB NOT NULL DEFAULT '{}'"
                                                          : "doc TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(doc))";
    std::string columns = "_id TEXT PRIMARY KEY, org_id TEXT NOT NULL, ";
    if (!typed_columns.empty()) columns += std::string(typed_columns) + ", ";
    columns += doc + ", created_at TEXT NOT NULL, updated_at TEXT NOT NULL";

    // For a table named ventas, the index is ventas_org_created. typed_columns go, exactly as
    // given, between org_id and doc.
    tx.execute("CREATE TABLE " + name + " (" + columns + ")");
    tx.execute("CREATE INDEX " + name + "_org_created ON " + name + " (org_id, created_at)");
}

Value text_or_null(std::string_view text) { return text.empty() ? Value(nullptr) : Value(std::string(text)); }

boost::json::object doc_object(const std::string& text) {
    auto v = boost::json::parse(text);
    // boost::json::parse throws on text that is not JSON. Valid JSON that is not an object, such
    // as [], reads as an empty object.
    return v.is_object() ? std::move(v.as_object()) : boost::json::object{};
}

}  // namespace negova::db
