#pragma once
// The product record: how a written product is read and checked, and how it is answered.
// Writes send the flat price members (`precio_usd`, `costo_usd` …); answers carry those and the
// nested `precio {usd, bs}` and `costo {"$", bs}` that older readers take.
//
// Where the pieces live: prices, costs, stock and what lists filter or sort on are typed columns;
// packs and variants are child rows (they carry stock); custom-column values are one map; the
// rest of the record is `doc`, kept as checked here.

#include "modules/productos/column_config.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace negova::modules::productos {

struct Presentacion {
    std::string id;
    bool activa = true;
    std::int64_t factor = 1;
    std::int64_t precio_usd_cents = 0;
    std::optional<std::int64_t> stock_propio_milli;  // only for packs that keep their own count
    boost::json::object doc;                          // the entry as answered, without stock_propio
};

struct Variante {
    std::string id;
    bool activa = true;
    std::optional<std::int64_t> precio_usd_cents;  // none: inherits the product's price
    std::int64_t stock_milli = 0;
    boost::json::object doc;  // the entry as answered, without stock
};

struct ProductRecord {
    std::string nombre;
    std::string warehouse_id;
    std::int64_t precio_usd_cents = 0;
    std::int64_t precio_bs_cents = 0;
    std::optional<std::int64_t> costo_usd_micros;
    std::optional<std::int64_t> costo_bs_micros;
    std::optional<std::int64_t> stock_milli;  // none: keeps no fixed count
    std::optional<std::int64_t> stock_minimo_milli;
    bool sold_by_weight = false;
    std::vector<Presentacion> presentaciones;  // the base pack (factor 1) first
    std::vector<Variante> variantes;
    boost::json::object custom;  // custom-column values by column name
    boost::json::object doc;     // every other member, checked

    bool has_active_variants() const;
    std::string categoria() const;
    /// Folded name and codes, which list searches compare.
    std::string search_text() const;
};

/// Reads a product as written. With `stored`, members the body leaves out keep their stored
/// values (a partial update), and stored variants the body's list leaves out are kept inactive
/// (past sales still name them). Throws common::ValidationError naming the field for anything
/// the editor refuses; read-only members (`precio`, `costo`, `_id`, dates …) are ignored.
ProductRecord read_product(const boost::json::object& body, const ProductRecord* stored,
                           const std::vector<CustomColumn>& custom_columns);

/// Identity and times of a stored product.
struct ProductMeta {
    std::string id;
    std::string created_at;
    std::string updated_at;
};

/// The product as every reader expects it.
boost::json::object product_json(const ProductRecord& product, const ProductMeta& meta);

}  // namespace negova::modules::productos
