#pragma once
// Stock entries: goods that came in with their unit cost, the source of a product's cost history.
// An entry adds to one count through the stock ledger and remembers which and by how much, so
// deleting it takes back exactly that. Entries a purchase invoice made go away only by voiding
// the invoice.

#include "http/actor.hpp"
#include "modules/context.hpp"
#include "modules/pedidos/pedidos_repo.hpp"

#include <boost/json/object.hpp>

#include <string>
#include <string_view>

namespace negova::modules::pedidos {

/// Adds the entry's stock through the ledger and stores it, inside the caller's transaction (a
/// purchase calls this for each line). `entry.delta_milli` goes to the count the entry names.
void record_entry(db::Tx& tx, std::string_view org_id, std::string_view user_id, const repo::StockEntry& entry);

class PedidosService {
public:
    explicit PedidosService(Context& ctx) : ctx_(ctx) {}

    /// A stock entry typed by hand: `product_id`, `cantidad` (base units) or, for a pack,
    /// `presentacion_id` with `cantidad_presentaciones`; unit costs; rate, supplier, notes, date.
    boost::json::object create(const http::Actor& actor, const boost::json::object& body);
    /// The product's entries (newest first) with `total` and the weighted average unit costs.
    boost::json::object list(const http::Actor& actor, std::string_view producto_id);
    /// Takes the entry's stock back and deletes it. 404 for no such entry, 409 for one a purchase
    /// made, 422 when the stock it added has already gone (sold or moved).
    void remove(const http::Actor& actor, std::string_view id);

private:
    Context& ctx_;
};

}  // namespace negova::modules::pedidos
