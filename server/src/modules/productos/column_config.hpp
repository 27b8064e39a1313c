#pragma once
// The product table's column configuration, one per organization: preset columns in order,
// the hidden ones, and the organization's own columns, whose values products carry under the
// column's name.

#include <boost/json/object.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::productos {

struct CustomColumn {
    std::string name;  // lower-case letters, digits and _
    std::string type;  // string, number, date, url, qr_code, barcode
};

struct ColumnConfig {
    std::vector<std::string> column_order;
    std::vector<std::string> hidden_columns;
    std::vector<CustomColumn> custom_columns;
};

ColumnConfig default_column_config();

/// Reads a stored configuration leniently (unknown presets dropped, missing ones appended).
ColumnConfig stored_column_config(const boost::json::object& doc);

/// Checks a configuration sent by the table screen against the saved one. Refuses (422) custom
/// names that are not lower-case letters, digits and _, that name a member of the product record
/// or a preset column, or that repeat; unknown types; hiding `nombre` or `precio`. A saved column
/// keeps its type: it can only be kept or removed.
ColumnConfig read_column_config(const boost::json::object& body, const ColumnConfig& saved);

boost::json::object column_config_json(const ColumnConfig& config);

/// True for names the product record uses itself, which a custom column may never take.
bool is_product_field(std::string_view name);

}  // namespace negova::modules::productos
