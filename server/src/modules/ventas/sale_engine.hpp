#pragma once
// The sale engine: one sale, inside the caller's transaction, from a checked request to the
// stored record. The point of sale, and later online orders and restaurant charging, record
// their sales through it.

#include "common/time.hpp"
#include "db/database.hpp"
#include "http/actor.hpp"
#include "http/errors.hpp"
#include "modules/ventas/sale_request.hpp"
#include "modules/ventas/ventas_repo.hpp"

#include <boost/json/object.hpp>

namespace negova::modules::ventas {

/// Records the sale `request` of `actor` at `now` and answers its record. In one transaction:
/// every line is priced again from its quantity and unit price (base units through the
/// presentation's factor, VAT from the product and the settings), the total must match the sent
/// one within a cent, stock leaves through the stock ledger, the payment is settled
/// (payment_rules.hpp), the sale takes the next number, the open cash session of its warehouse
/// (or the organization's) and its customer (created or updated by document).
///
/// Refuses: 409 with `data` {_id, numero_venta} when the offline id, or the person's offline
/// moment, is already recorded; 403 for an employee selling outside the assigned warehouse;
/// 422 for a warehouse or product that is not the organization's (or deleted), a product of
/// another warehouse, a fractional quantity of a unit product, a total that does not match or
/// a payment the rules refuse; 400 when stock is short. A replay (`offline_timestamp`) is dated
/// then, may take stock below zero and is then flagged `requiere_revision`.
boost::json::object record_sale(db::Tx& tx, const http::Actor& actor, const SaleRequest& request, common::Instant now);

/// The 409 that answers a sale already recorded, with its id and number in `data`.
http::ApiError already_recorded(const repo::SaleKey& sale);

}  // namespace negova::modules::ventas
