/*
 * Validates the editable fields of a warehouse: `read_warehouse` takes each member from the body,
 * or else from the stored record, caps its length, lowercases and checks the colour, checks the
 * icon against a fixed list, and defaults the icon to "store".
 */
#include "modules/almacenes/warehouse_rules.hpp"

#include "common/validation.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace negova::modules::almacenes {
namespace {

namespace json = boost::json;
using common::ValidationError;

constexpr std::array<std::string_view, 12> kIcons = {"store", "archive", "layers", "grid", "truck", "snowflake",
                                                     "flask", "star", "map-pin", "zap", "shield", "box"};

// A member present in the body wins, even as null, which clears it to "". An absent member falls
// back to the stored value. A non-string gives 422.
std::string text(const json::object& body, const json::object& stored, std::string_view key, std::size_t max) {
    const auto* v = body.if_contains(key);
    if (!v) v = stored.if_contains(key);
    if (!v || v->is_null()) return {};
    if (!v->is_string()) throw ValidationError(std::string(key), "El campo " + std::string(key) + " debe ser un texto");
    return common::optional_text(key, v->as_string(), max);
}

// '#' followed by exactly six hex digits. It is called after lowercasing, so "#FF5B64" is stored
// as "#ff5b64".
bool is_colour(std::string_view c) {
    return c.size() == 7 && c[0] == '#' &&
           std::all_of(c.begin() + 1, c.end(), [](unsigned char x) { return std::isxdigit(x); });
}

}  // namespace

WarehouseFields read_warehouse(const boost::json::object& body, const WarehouseFields& stored) {
    WarehouseFields out;
    json::object old = stored.doc;
    // The name is put into the stored doc so that `text` can fall back to it like any other
    // member.
    old["nombre"] = stored.nombre;
    out.nombre = text(body, old, "nombre", 100);
    if (out.nombre.empty()) throw ValidationError("nombre", "El nombre es obligatorio");
    out.doc["descripcion"] = text(body, old, "descripcion", 500);
    out.doc["direccion"] = text(body, old, "direccion", 300);
    auto colour = text(body, old, "color", 7);
    std::transform(colour.begin(), colour.end(), colour.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!colour.empty() && !is_colour(colour)) throw ValidationError("color", "El color debe tener la forma #RRGGBB");
    out.doc["color"] = colour;
    const auto icon = text(body, old, "icon", 20);
    if (!icon.empty() && std::find(kIcons.begin(), kIcons.end(), icon) == kIcons.end()) {
        throw ValidationError("icon", "El icono no es válido");
    }
    out.doc["icon"] = icon.empty() ? "store" : icon;
    return out;
}

}  // namespace negova::modules::almacenes
