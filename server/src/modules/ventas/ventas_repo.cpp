#include "modules/ventas/ventas_repo.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <string>

namespace negova::modules::ventas::repo {

namespace json = boost::json;

json::object config(db::Tx& tx, std::string_view org_id) {
    const auto r = tx.query("SELECT doc FROM ventas_config WHERE org_id = $1", {std::string(org_id)});
    if (r.empty()) return {};
    auto stored = json::parse(r.rows.front().text(0));
    return stored.is_object() ? std::move(stored.as_object()) : json::object{};
}

void save_config(db::Tx& tx, std::string_view org_id, const json::object& doc, std::string_view at) {
    tx.execute("INSERT INTO ventas_config (org_id, doc, updated_at) VALUES ($1, $2, $3)"
               " ON CONFLICT (org_id) DO UPDATE SET doc = excluded.doc, updated_at = excluded.updated_at",
               {std::string(org_id), json::serialize(doc), std::string(at)});
}

bool warehouse_exists(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id) {
    return !tx.query("SELECT 1 FROM almacenes WHERE _id = $1 AND org_id = $2", {std::string(warehouse_id), std::string(org_id)})
                .empty();
}

}  // namespace negova::modules::ventas::repo
