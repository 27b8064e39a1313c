#pragma once
// What a warehouse record may hold: a name, free texts, a colour of six hex digits and an icon key.

#include <boost/json/object.hpp>

#include <string>

namespace negova::modules::almacenes {

struct WarehouseFields {
    std::string nombre;
    boost::json::object doc;  // descripcion, direccion, color, icon
};

/// Reads the body over `stored` (members not sent keep their values). 422 naming the field.
WarehouseFields read_warehouse(const boost::json::object& body, const WarehouseFields& stored);

}  // namespace negova::modules::almacenes
