#pragma once
// SQL of product categories.

#include "db/database.hpp"

#include <boost/json/array.hpp>

#include <string_view>

namespace negova::modules::categorias::repo {

/// The organization's categories by name, each {_id, nombre, subcategorias, …}.
boost::json::array list(db::Tx& tx, std::string_view org_id);

}  // namespace negova::modules::categorias::repo
