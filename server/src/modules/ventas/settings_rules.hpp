#pragma once
// The rules of the sales settings record (GET and PUT /ventas/configuracion): its defaults and
// how a change merges into what is stored. Each refusal is a ValidationError naming the wire
// field, with a Spanish message.

#include <boost/json/object.hpp>

#include <array>
#include <functional>
#include <string_view>

namespace negova::modules::ventas {

/// The payment methods, in the order the screens list them.
inline constexpr std::array<std::string_view, 11> kPaymentMethods = {
    "efectivo", "efectivo_bs", "pago_movil", "transferencia", "debito", "credito",
    "cashea",   "biopago",     "zelle",      "binance",       "otro",
};

/// Answers whether an id names a warehouse of this organization.
using OwnWarehouse = std::function<bool(std::string_view id)>;

/// Merges the members of `body` into `doc` (the organization's stored record). Known members are
/// checked and normalised; `_id`, `org_id`, `created_at`, `updated_at` are ignored; any other
/// member (`club_config` and what later screens add) is kept as sent. The whole change is refused
/// when one member is invalid or the record would pass 64 KiB, and `doc` is then left as it was.
void merge_settings(boost::json::object& doc, const boost::json::object& body, const OwnWarehouse& own_warehouse);

/// Fills the members `doc` lacks (and the PDF options its `pdf_config` lacks) with the defaults.
void fill_defaults(boost::json::object& doc);

}  // namespace negova::modules::ventas
