#pragma once
// SQL of customers: the lookups of the point of sale and the upsert a sale makes.

#include "db/database.hpp"
#include "modules/clientes/customer_rules.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace negova::modules::clientes::repo {

struct Cliente {
    std::string id;
    Documento documento;
    std::string nombre;
    Telefono telefono;
    std::string email;
    std::int64_t cantidad_compras = 0;
    std::int64_t deuda_usd_cents = 0;
    boost::json::object doc;  // descuentos, custom_field_values
};

/// The customer with these digits and prefix; any prefix when `prefijo` is empty (the oldest).
std::optional<Cliente> by_document(db::Tx& tx, std::string_view org_id, std::string_view prefijo,
                                   std::string_view digits);

/// Customers whose folded name contains `folded` (already folded), most purchases first.
std::vector<Cliente> by_name(db::Tx& tx, std::string_view org_id, std::string_view folded, std::int64_t limit);

/// One more purchase of the customer `c` (found by its document): inserted when new, otherwise
/// its non-empty name, phone and e-mail replace the stored ones and `doc` replaces the record's.
/// The count moves by one and the debt by `deuda_usd_cents` in the same statement. Answers the id.
std::string record_purchase(db::Tx& tx, std::string_view org_id, const Cliente& c, std::string_view at);

}  // namespace negova::modules::clientes::repo
