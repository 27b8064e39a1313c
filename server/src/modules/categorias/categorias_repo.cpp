/*
 * Lists an organization's categories by name, each built from its stored JSON doc, with _id and
 * nombre taken from the columns over any copy inside the doc.
 */
#include "modules/categorias/categorias_repo.hpp"

#include <boost/json/parse.hpp>

namespace negova::modules::categorias::repo {

boost::json::array list(db::Tx& tx, std::string_view org_id) {
    boost::json::array out;
    for (const auto& r : tx.query("SELECT _id, nombre, doc FROM categorias WHERE org_id = $1 ORDER BY nombre",
                                  {std::string(org_id)}).rows) {
        auto doc = boost::json::parse(r.text("doc"));
        // A non-object doc becomes {}, and a doc without subcategorias gets an empty array.
        boost::json::object category = doc.is_object() ? doc.as_object() : boost::json::object{};
        if (!category.contains("subcategorias")) category["subcategorias"] = boost::json::array{};
        category["_id"] = r.text("_id");
        category["nombre"] = r.text("nombre");
        out.push_back(std::move(category));
    }
    return out;
}

}  // namespace negova::modules::categorias::repo
