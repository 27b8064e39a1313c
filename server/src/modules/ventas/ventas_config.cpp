/*
 * Reads the organization's stored sales settings, or none when the id is empty, and fills whatever
 * is missing with the defaults.
 */
#include "modules/ventas/ventas_config.hpp"

#include "modules/ventas/settings_rules.hpp"
#include "modules/ventas/ventas_repo.hpp"

namespace negova::modules::ventas {

boost::json::object sales_config(db::Tx& tx, std::string_view org_id) {
    auto out = org_id.empty() ? boost::json::object{} : repo::config(tx, org_id);
    fill_defaults(out);
    return out;
}

}  // namespace negova::modules::ventas
