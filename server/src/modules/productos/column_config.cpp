/*
 * Converts the product table's column configuration between its JSON form and ColumnConfig.
 * stored_column_config reads a saved document leniently and skips malformed custom entries.
 * read_column_config checks a body sent by the table screen strictly, throwing ValidationError at
 * the first problem, and compares its custom columns against the saved configuration. Both readers
 * pass column_order through complete_order and hidden_columns through hideable_only, so every
 * result lists each preset exactly once and hides only hideable presets. column_config_json writes
 * the three lists back in the same member names both readers expect.
 */
#include "modules/productos/column_config.hpp"

#include "common/validation.hpp"

#include <boost/json/array.hpp>

#include <algorithm>
#include <array>

namespace negova::modules::productos {
namespace {

namespace json = boost::json;
using common::ValidationError;

// The order here is the default column order; complete_order appends any preset a configuration
// leaves out in this order.
constexpr std::array<std::string_view, 7> kPresets = {"qr", "nombre", "categoria", "caracteristicas",
                                                      "stock", "precio", "imagen"};
// nombre and precio are the two presets missing here, so they can never be hidden.
constexpr std::array<std::string_view, 5> kHideable = {"categoria", "caracteristicas", "stock", "imagen", "qr"};
// The only custom column types read_column_config accepts; these are also the names
// custom_field_problem tests.
constexpr std::array<std::string_view, 6> kTypes = {"string", "number", "date", "url", "qr_code", "barcode"};
// Checked against the raw length of the sent list, so empty rows that are later skipped still
// count toward it.
constexpr std::size_t kMaxCustomColumns = 30;

// Every member a product record has or an answer carries, and the names older records used.
constexpr std::string_view kProductFields[] = {
    "_id", "id", "nombre", "categoria", "subcategoria", "categoria_id", "warehouse_id", "caracteristicas",
    "unidad_base", "tipo_preparacion", "estacion_id", "en_menu", "ventas_count", "stock", "stock_minimo",
    "sold_by_weight", "weight_unit", "availability_mode", "precio", "precio_usd", "precio_bs", "costo",
    "costo_usd", "costo_bs", "costo_presentacion_usd", "costo_presentacion_bs", "tipo_fiscal", "alicuota_iva",
    "presentaciones", "precios_adicionales", "proveedor", "fecha_compra", "variantes", "variante_dimensiones",
    "modificadores", "catalog_visible", "featured", "catalog_description", "imagen", "imagenes",
    "photo_attribution", "barcode", "sku", "codigo", "codigo_barra", "created_at", "updated_at", "user_id",
    "organization_id", "org_id", "deleted_at", "unidad", "qr", "link_id",
};

// Linear search that works for the fixed arrays and for vectors alike, since std::begin and
// std::end cover both.
template <class List>
bool contains(const List& list, std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// An absent or null member gives an empty list. Any other non-array, or an item that is not a
// string, throws ValidationError naming the field, so stored_column_config can throw as well on a
// badly typed stored document.
std::vector<std::string> strings_of(const json::value* value, std::string_view field) {
    std::vector<std::string> out;
    if (!value || value->is_null()) return out;
    if (!value->is_array()) throw ValidationError(std::string(field), "El campo " + std::string(field) + " debe ser una lista");
    for (const auto& item : value->as_array()) {
        if (!item.is_string()) throw ValidationError(std::string(field), "El campo " + std::string(field) + " debe ser una lista de textos");
        out.emplace_back(item.as_string());
    }
    return out;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Accepts 1 to 40 characters of ASCII lower-case letters, digits and underscore, so "Talla", "año"
// or "mi columna" are refused.
bool plain_name(std::string_view name) {
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Presets in the given order, unknown ones dropped, missing ones appended in default order.
std::vector<std::string> complete_order(const std::vector<std::string>& wanted) {
    // Example: {"precio","foo","precio","qr"} gives precio, qr, then nombre, categoria,
    // caracteristicas, stock, imagen. The unknown name and the repeat are dropped and the rest
    // follow in default order.
    std::vector<std::string> out;
    for (const auto& name : wanted) {
        if (contains(kPresets, name) && !contains(out, name)) out.push_back(name);
    }
    for (const auto preset : kPresets) {
        if (!contains(out, preset)) out.emplace_back(preset);
    }
    return out;
}

std::vector<std::string> hideable_only(const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const auto& name : wanted) {
        // Non-hideable and unknown names are silently dropped here, and repeats keep their first
        // place.
        if (contains(kHideable, name) && !contains(out, name)) out.push_back(name);
    }
    return out;
}

}  // namespace

// A custom column may not use any of these names, because its value is written into the product's
// answer under the column's own name.
bool is_product_field(std::string_view name) { return contains(kProductFields, name); }

// Every preset in default order, nothing hidden and no custom columns.
ColumnConfig default_column_config() { return {complete_order({}), {}, {}}; }

// No name or type checks run here, so whatever a saved configuration holds is returned. A custom
// entry lacking a string name or type is skipped silently.
ColumnConfig stored_column_config(const boost::json::object& doc) {
    ColumnConfig out;
    out.column_order = complete_order(strings_of(doc.if_contains("column_order"), "column_order"));
    out.hidden_columns = hideable_only(strings_of(doc.if_contains("hidden_columns"), "hidden_columns"));
    // Unlike read_column_config, a custom_columns member that is not an array is ignored here
    // rather than refused.
    if (const auto* list = doc.if_contains("custom_columns"); list && list->is_array()) {
        for (const auto& item : list->as_array()) {
            const auto* entry = item.if_object();
            const auto* name = entry ? entry->if_contains("name") : nullptr;
            const auto* type = entry ? entry->if_contains("type") : nullptr;
            if (name && name->is_string() && type && type->is_string()) {
                out.custom_columns.push_back({std::string(name->as_string()), std::string(type->as_string())});
            }
        }
    }
    return out;
}

ColumnConfig read_column_config(const boost::json::object& body, const ColumnConfig& saved) {
    ColumnConfig out;
    out.column_order = complete_order(strings_of(body.if_contains("column_order"), "column_order"));
    // This pass looks at the raw list before filtering. Naming nombre or precio throws, while
    // names that are not presets at all are later dropped without error by hideable_only.
    for (const auto& name : strings_of(body.if_contains("hidden_columns"), "hidden_columns")) {
        if (!contains(kHideable, name) && contains(kPresets, name)) {
            throw ValidationError("hidden_columns", "La columna " + quoted(name) + " siempre se muestra");
        }
    }
    // The list is parsed a second time; it yields the same strings as the pass above, now filtered
    // to hideable presets.
    out.hidden_columns = hideable_only(strings_of(body.if_contains("hidden_columns"), "hidden_columns"));

    const auto* list = body.if_contains("custom_columns");
    // Absent or null means no custom columns, which drops every saved one. Any other non-array is
    // refused.
    if (list && !list->is_null() && !list->is_array()) {
        throw ValidationError("custom_columns", "El campo custom_columns debe ser una lista");
    }
    if (list && list->is_array()) {
        if (list->as_array().size() > kMaxCustomColumns) {
            throw ValidationError("custom_columns", "Puedes tener como máximo 30 columnas personalizadas");
        }
        for (const auto& item : list->as_array()) {
            const auto* entry = item.if_object();
            const auto* name_value = entry ? entry->if_contains("name") : nullptr;
            // An entry that is not an object, or whose name is absent or not a string, refuses the
            // whole body.
            if (!name_value || !name_value->is_string()) {
                throw ValidationError("custom_columns", "Cada columna personalizada necesita un nombre");
            }
            const std::string name(name_value->as_string());
            // Empty-named rows are skipped before any other check, including the type check.
            if (name.empty()) continue;  // an empty row of the screen
            if (!plain_name(name)) {
                throw ValidationError("custom_columns", quoted(name) + " solo puede tener letras minúsculas, números y _");
            }
            // The order of these checks picks the message. A name like stock is both a preset and
            // a record field, and it gets the preset message.
            if (contains(kPresets, name)) throw ValidationError("custom_columns", quoted(name) + " ya es una columna preestablecida");
            if (is_product_field(name)) throw ValidationError("custom_columns", quoted(name) + " es un nombre reservado");
            // Compared only with columns accepted so far in this body, so the first of two equal
            // names wins and the second throws.
            if (std::any_of(out.custom_columns.begin(), out.custom_columns.end(),
                            [&](const CustomColumn& c) { return c.name == name; })) {
                throw ValidationError("custom_columns", quoted(name) + " ya está en uso");
            }
            const auto* type_value = entry->if_contains("type");
            // A missing or non-string type counts as "string".
            const std::string type = type_value && type_value->is_string() ? std::string(type_value->as_string()) : "string";
            if (!contains(kTypes, type)) {
                throw ValidationError("custom_columns", "El tipo de la columna " + quoted(name) + " no es válido");
            }
            // A saved column keeps its type: its stored values were checked against it.
            const auto kept = std::find_if(saved.custom_columns.begin(), saved.custom_columns.end(),
                                           [&](const CustomColumn& c) { return c.name == name; });
            // Example: saved {talla, string} and sent {talla, number} is refused. A name not in
            // the saved configuration may take any valid type, and a saved column left out of the
            // body is simply removed.
            if (kept != saved.custom_columns.end() && kept->type != type) {
                throw ValidationError("custom_columns", "La columna " + quoted(name) +
                                                            " ya guarda datos de otro tipo; no se puede cambiar su tipo");
            }
            out.custom_columns.push_back({name, type});
        }
    }
    return out;
}

boost::json::object column_config_json(const ColumnConfig& config) {
    // The custom columns come out as {name, type} objects, the same shape both readers accept.
    json::array order(config.column_order.begin(), config.column_order.end());
    json::array hidden(config.hidden_columns.begin(), config.hidden_columns.end());
    json::array custom;
    for (const auto& c : config.custom_columns) custom.push_back(json::object{{"name", c.name}, {"type", c.type}});
    return {{"column_order", std::move(order)}, {"hidden_columns", std::move(hidden)}, {"custom_columns", std::move(custom)}};
}

}  // namespace negova::modules::productos
