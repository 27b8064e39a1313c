#pragma once
// The sales settings record of an organization, read by every selling and inventory screen:
// what is stored, over the defaults.

#include "db/database.hpp"

#include <boost/json/object.hpp>

#include <string_view>

namespace negova::modules::ventas {

/// The stored settings over the defaults of settings_rules.hpp (inventory mode, official rate
/// preferred, VAT 16 %, every payment method …); the defaults alone without an organization.
boost::json::object sales_config(db::Tx& tx, std::string_view org_id);

}  // namespace negova::modules::ventas
