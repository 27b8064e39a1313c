#include "modules/ventas/ventas_config.hpp"

#include <boost/json/parse.hpp>

namespace negova::modules::ventas {

boost::json::object sales_config(db::Tx& tx, std::string_view org_id) {
    boost::json::object out{{"business_mode", "inventory"},
                            {"tasa_preferida", "oficial"},
                            {"iva_default_pct", 16},
                            {"tasa_personalizada", nullptr}};
    if (org_id.empty()) return out;
    const auto r = tx.query("SELECT doc FROM ventas_config WHERE org_id = $1", {std::string(org_id)});
    if (r.empty()) return out;
    const auto stored = boost::json::parse(r.rows.front().text(0));
    if (stored.is_object()) {
        for (const auto& [key, value] : stored.as_object()) out[key] = value;
    }
    return out;
}

}  // namespace negova::modules::ventas
