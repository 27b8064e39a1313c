#pragma once
// Customers of the point of sale: the lookups by document and by name, and what a sale does to
// its customer (created or updated by document, one more purchase, the debt of a credit or
// installment sale, the custom values it remembers).

#include "db/database.hpp"
#include "http/actor.hpp"
#include "modules/clientes/customer_rules.hpp"
#include "modules/context.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace negova::modules::clientes {

inline constexpr std::int64_t kMaxNameMatches = 10;

/// The customer of one sale, as the sale names it.
struct Compra {
    Documento documento;
    std::string nombre;
    std::string telefono;  // prefix and number joined, or the number alone
    std::string email;
    /// Custom sale field id → value, for the fields the sales settings remember per customer.
    boost::json::object recordados;
    /// What the sale leaves owing (credit and installment sales), in dollar cents.
    std::int64_t deuda_usd_cents = 0;
};

class ClientesService {
public:
    explicit ClientesService(Context& ctx) : ctx_(ctx) {}

    /// The customer with this document (`prefijo` may be empty: any letter); none when there is
    /// none or `cedula` has no digits. Not found is an answer, not a refusal: the point of sale
    /// asks for every document typed.
    std::optional<boost::json::object> find_by_document(const http::Actor& actor, std::string_view prefijo, std::string_view cedula);
    /// Up to kMaxNameMatches customers whose name contains `nombre` (case and accents aside),
    /// most purchases first. 422 for fewer than 2 characters.
    boost::json::array search_by_name(const http::Actor& actor, std::string_view nombre);

    /// Inside the sale's transaction: creates or updates the customer of `compra` (one more
    /// purchase, its debt, its remembered values) and answers its id.
    static std::string record_purchase(db::Tx& tx, std::string_view org_id, const Compra& compra, std::string_view at);

private:
    Context& ctx_;
};

}  // namespace negova::modules::clientes
