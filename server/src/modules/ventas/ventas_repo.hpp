#pragma once
// SQL of the sales settings record.

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <string_view>

namespace negova::modules::ventas::repo {

/// The stored record; empty when the organization has saved none.
boost::json::object config(db::Tx& tx, std::string_view org_id);
void save_config(db::Tx& tx, std::string_view org_id, const boost::json::object& doc, std::string_view at);

bool warehouse_exists(db::Tx& tx, std::string_view org_id, std::string_view warehouse_id);

}  // namespace negova::modules::ventas::repo
