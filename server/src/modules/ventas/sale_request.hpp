#pragma once
// The sale request, the body of POST /ventas/, as the engine reads it: texts trimmed and
// bounded, amounts to the cent, quantities to the thousandth. Anything the body can never make
// valid is a ValidationError naming the wire field (422). A replayed offline sale refused so is
// dropped after a few tries, so only what is truly wrong is refused here: what depends on the
// store (products, stock, warehouse) is the engine's to judge.

#include "modules/clientes/customer_rules.hpp"
#include "modules/ventas/payment_rules.hpp"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace negova::modules::ventas {

inline constexpr std::size_t kMaxSaleImages = 2;

/// One cart line; quantities and prices in units of the chosen presentation.
struct SaleItem {
    std::string producto_id;
    std::string nombre;  // as the cart showed it, for messages
    std::int64_t cantidad_milli = 0;
    std::string presentacion_id;  // empty: a variant line, or the base unit
    std::string variante_id;
    std::int64_t precio_cents = 0;  // the final unit price
    std::int64_t precio_original_cents = 0;
    std::int64_t precio_lista_base_cents = 0;
    std::int64_t descuento_cents = 0;
    std::optional<std::int64_t> bs_ajustado_cents;
};

struct SaleCustomer {
    std::optional<clientes::Documento> documento;
    std::string nombre;
    std::string telefono;  // digits: prefix and number joined
    std::string email;
};

struct SaleRequest {
    std::vector<SaleItem> items;
    std::int64_t total_usd_cents = 0;  // as sent; the engine checks it against the lines
    Pago pago;
    bool sin_cliente = false;
    std::optional<SaleCustomer> cliente;
    std::string tasa = "oficial";  // the rate's kind
    std::int64_t rate_units = 0;   // 0: no rate
    std::string warehouse_id;
    std::string referencia_pago;
    std::string referencia_cashea;
    boost::json::object custom_field_values;  // field id → text
    std::vector<std::string> sale_images;
    std::string notas_venta;
    std::string offline_id;
    /// The cash session the till held (its id, or the id it gave a shift opened offline).
    std::string caja_session_id;
    /// Milliseconds since the epoch when the sale was made offline: the request is a replay.
    std::optional<std::int64_t> offline_timestamp;
};

/// Reads and checks the body. Besides the shapes, refuses a sale without lines ("Debes
/// seleccionar al menos un producto") and a credit or installment sale without the customer's
/// document, name and phone.
SaleRequest read_sale_request(const boost::json::object& body);

}  // namespace negova::modules::ventas
